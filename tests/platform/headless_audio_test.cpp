// Sound in a headless run follows the virtual clock frame for frame, or is absent, or fails
// like a machine without a sound card, as the environment says.
#include <gtest/gtest.h>

#include <cstring>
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

// The fixture's trace sink captures `this`, so it must be gone before trace_ is destroyed. A
// test's locals, its lock included, are destroyed before TearDown runs, so TearDown can take the
// sound lock itself even after a failed ASSERT.
class HeadlessAudio : public testing::Test {
protected:
    // Reads the environment set by the test, then collects the trace.
    void start() {
        // The headless settings are picked up here, so a test must create its ScopedEnv objects
        // before it calls start().
        platform::headless::restart();
        platform::set_trace_sink([this](const std::string& line) { trace_.push_back(line); });
    }
    void TearDown() override {
        std::lock_guard lock(platform::SoundLock());
        // SoundDevice::Get() is shared by the whole process. Capture and the open device would
        // otherwise carry over into the next test, which expects its own Open() to choose the
        // kind.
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
    // A 16-bit stereo frame takes 4 bytes, so 4000 bytes hold 1000 frames. The position check at
    // the end depends on that length.
    ASSERT_EQ(device.CreateBuffer(2, 44100, 4000, &raw), S_OK);
    std::unique_ptr<SoundBuffer, void (*)(SoundBuffer*)> buffer(
        raw, [](SoundBuffer* b) { b->Release(); });
    // Looping keeps the short buffer playing through all of the 44541 frames mixed below.
    buffer->Play(true);
    device.SetCapture(true);
    lock.unlock();
    // 44.1 frames per millisecond: ten single steps give 441, not 440.
    for (int i = 0; i < 10; ++i) platform::headless::clock().Advance(1);
    // The size counts samples, two for each frame, so 441 frames give 882. Rounding every step
    // down to 44 frames would lose the tenth part of a frame each time and end at 440.
    EXPECT_EQ(device.TakeCapture().size(), 441u * 2);
    platform::headless::clock().Advance(1000);
    // Taking the capture also empties it: this result holds the 1000 ms since the last call and
    // not the 441 frames before them.
    EXPECT_EQ(device.TakeCapture().size(), 44100u * 2);
    // The position is in bytes within the buffer. 441 + 44100 = 44541 frames have played, 541 past
    // the last wrap, which gives 2164.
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
    // A requested failure still opens, but with a silent real-time device in place of the manual
    // one, and the reason stays readable.
    ASSERT_TRUE(SoundDevice::Get().Open());
    EXPECT_EQ(SoundDevice::Get().kind(), AudioKind::null_realtime);
    EXPECT_EQ(SoundDevice::Get().device_failure(), "headless: audio failure requested");
    EXPECT_NE(trace_.back().find(" audio open null-realtime"), std::string::npos);
}

}  // namespace

namespace {

// Reads a little-endian number of at most 4 bytes, starting from its highest byte. The cast to
// uint8_t stops a negative char from spreading its sign: 44 AC 00 00 gives 0xAC44, which is 44100.
// The caller must make sure that the bytes exist.
uint32_t le(const std::string& bytes, size_t at, int width) {
    uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | uint8_t(bytes[at + size_t(i)]);
    return v;
}

// The fields of a canonical PCM WAV header for 16-bit stereo at 44100 Hz holding `data` bytes.
void expect_canonical_header(const std::string& wav, uint32_t data) {
    // The reads below go up to offset 43. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
    // The RIFF size at offset 4 leaves out the first 8 bytes of the file, hence 36 + data. The
    // byte rate is 44100 * 4 = 176400.
    const struct {
        size_t at;
        int width;
        uint32_t value;
    } fields[] = {
        {4, 4, 36 + data}, {16, 4, 16}, {20, 2, 1},  {22, 2, 2},    {24, 4, 44100},
        {28, 4, 176400},   {32, 2, 4},  {34, 2, 16}, {40, 4, data},
    };
    for (const auto& f : fields) EXPECT_EQ(le(wav, f.at, f.width), f.value) << "offset " << f.at;
    EXPECT_EQ(wav.size(), 44u + data);
}

}  // namespace

TEST_F(HeadlessAudio, TheCaptureFileHoldsWhatTheClockMixed) {
    test::TempDir dir;
    const std::string path = (dir.path() / "capture.wav").string();
    std::vector<int16_t> ramp(2000);
    // The values run from -6000 to 7993 without a repeat, so a shifted frame or swapped channels
    // would show.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(int(i) * 7 - 6000);
    std::string samples_bytes;
    {
        test::ScopedEnv audio("RUVIMA_HEADLESS_AUDIO", nullptr);
        test::ScopedEnv capture("RUVIMA_HEADLESS_AUDIO_CAPTURE", path.c_str());
        start();
        expect_canonical_header(dir.read("capture.wav"), 0);  // written before any sound

        std::unique_lock lock(platform::SoundLock());
        SoundDevice& device = SoundDevice::Get();
        ASSERT_TRUE(device.Open());
        // 1000 stereo frames of a ramp, played once at full volume: the mix is the data itself.
        SoundBuffer* raw = nullptr;
        ASSERT_EQ(device.CreateBuffer(2, 44100, 4000, &raw), S_OK);
        std::unique_ptr<SoundBuffer, void (*)(SoundBuffer*)> buffer(
            raw, [](SoundBuffer* b) { b->Release(); });
        void* first = nullptr;
        void* second = nullptr;
        uint32_t first_bytes = 0, second_bytes = 0;
        // Only the first part is filled, since a lock of the whole buffer from offset 0 has
        // nothing to wrap round.
        ASSERT_EQ(buffer->Lock(0, 4000, &first, &first_bytes, &second, &second_bytes), S_OK);
        std::memcpy(first, ramp.data(), first_bytes);
        buffer->Unlock(first, first_bytes, second, second_bytes);
        buffer->Play(false);
        lock.unlock();
        // 30 ms are 1323 frames: the ramp, then silence after the one-shot ended.
        for (int i = 0; i < 3; ++i) platform::headless::clock().Advance(10);
        // Read while the capture is still running. The comparison after the restart then shows
        // that header and samples were already complete on disk.
        samples_bytes = dir.read("capture.wav");
        lock.lock();
        buffer.reset();
    }
    platform::headless::restart();  // closes the file: later advances write nothing
    platform::headless::clock().Advance(100);

    const std::string wav = dir.read("capture.wav");
    EXPECT_EQ(wav, samples_bytes);
    expect_canonical_header(wav, 1323 * 4);
    // Past the 44 header bytes the file holds 2-byte samples.
    std::vector<int16_t> data((wav.size() - 44) / 2);
    std::memcpy(data.data(), wav.data() + 44, data.size() * 2);
    std::vector<int16_t> expected = ramp;
    // 1323 frames are 2646 samples: 2000 of the ramp, then 646 zeros.
    expected.resize(1323 * 2, 0);
    EXPECT_EQ(data, expected);
}
