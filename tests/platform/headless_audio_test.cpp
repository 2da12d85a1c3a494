// Sound in a headless run follows the virtual clock frame for frame, or is absent, or fails
// like a machine without a sound card, as the environment says.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/audio/sound_lock.h"
#include "platform/headless/headless.h"
#include "platform/system/trace.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::AudioKind;
using platform::SoundBuffer;
using platform::SoundDevice;

class HeadlessAudio : public testing::Test {
protected:
    // Reads the environment set by the test, then collects the trace.
    void start() {
        platform::headless::restart();
        platform::set_trace_sink([this](const std::string& line) { trace_.push_back(line); });
    }
    void TearDown() override {
        std::lock_guard lock(platform::SoundLock());
        SoundDevice::Get().SetCapture(false);
        SoundDevice::Get().Close();
        platform::set_trace_sink(nullptr);
    }
    std::vector<std::string> trace_;
};

TEST_F(HeadlessAudio, TheVirtualClockMixesExactlyTheFramesOfItsTime) {
    test::ScopedEnv audio("RUVIMA_HEADLESS_AUDIO", nullptr);
    start();
    std::unique_lock lock(platform::SoundLock());
    SoundDevice& device = SoundDevice::Get();
    ASSERT_TRUE(device.Open());
    EXPECT_EQ(device.kind(), AudioKind::null_manual);
    ASSERT_FALSE(trace_.empty());
    EXPECT_NE(trace_.back().find(" audio open null-manual"), std::string::npos) << trace_.back();

    SoundBuffer* raw = nullptr;
    ASSERT_EQ(device.CreateBuffer(2, 44100, 4000, &raw), S_OK);
    std::unique_ptr<SoundBuffer, void (*)(SoundBuffer*)> buffer(
        raw, [](SoundBuffer* b) { b->Release(); });
    buffer->Play(true);
    device.SetCapture(true);
    lock.unlock();
    // 44.1 frames per millisecond: ten single steps give 441, not 440.
    for (int i = 0; i < 10; ++i) platform::headless::clock().Advance(1);
    EXPECT_EQ(device.TakeCapture().size(), 441u * 2);
    platform::headless::clock().Advance(1000);
    EXPECT_EQ(device.TakeCapture().size(), 44100u * 2);
    EXPECT_EQ(buffer->GetPosition(), (44541u % 1000u) * 4u);
}

TEST_F(HeadlessAudio, NoneMeansNoDevice) {
    test::ScopedEnv audio("RUVIMA_HEADLESS_AUDIO", "none");
    start();
    std::lock_guard lock(platform::SoundLock());
    EXPECT_FALSE(SoundDevice::Get().Open());
    EXPECT_TRUE(trace_.empty());
}

TEST_F(HeadlessAudio, AFailingCardSaysWhyAndKeepsTimeSilently) {
    test::ScopedEnv fail("RUVIMA_HEADLESS_FAIL", "audio");
    start();
    std::lock_guard lock(platform::SoundLock());
    ASSERT_TRUE(SoundDevice::Get().Open());
    EXPECT_EQ(SoundDevice::Get().kind(), AudioKind::null_realtime);
    EXPECT_EQ(SoundDevice::Get().device_failure(), "headless: audio failure requested");
    EXPECT_NE(trace_.back().find(" audio open null-realtime"), std::string::npos);
}

}  // namespace
