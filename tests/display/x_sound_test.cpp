// The sound layer over the software mixer: the decibel formulas, the guards without a device,
// and buffers that stay safe while the device goes away under a working sound thread.
#include "display/x_sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/audio/sound_lock.h"
#include "platform/headless/headless.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::AudioKind;
using platform::SoundDevice;

// Gives each test its own XSound and picks the kind of device before the body can call Init. With
// null_manual the mixer moves on by the frames passed to Advance, so the output can be compared
// sample by sample; tests that need another kind set it again before their own Init.
class XSoundTest : public testing::Test {
protected:
    void SetUp() override { platform::set_default_audio_kind(AudioKind::null_manual); }
    void TearDown() override {
        // Runs even after a test that called Term itself or whose Init raised, so Term has to
        // accept a sound layer that is not open.
        sound_.Term();
        platform::set_default_audio_kind(AudioKind::none);
    }
    XSound sound_;
};

TEST(XSoundBufFormulas, VolumeInHundredthsOfADecibel) {
    struct Case {
        int64_t value;
        int expected;
    };
    // The result is 2000 * log10(value / maximum), held between -10000 and 0. Half gives 2000 *
    // -0.30103 = -602, and 10 in a million gives exactly -10000. 1 would give -12000 and is held
    // at the floor, zero and negative values have no logarithm and get the floor too, and 2000000
    // would give +602 and is held at 0.
    const Case cases[] = {{1000000, 0},    {999999, 0},     {500000, -602}, {250000, -1204},
                          {125000, -1806}, {100000, -2000}, {10000, -4000}, {10, -10000},
                          {9, -10000},     {1, -10000},     {0, -10000},    {-5, -10000},
                          {2000000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(XSoundBuf::VolumeToCentibels(c.value, 1000000), c.expected) << c.value;
}

TEST(XSoundBufFormulas, PanMirrorsAroundTheCentre) {
    struct Case {
        int64_t value;
        int expected;
    };
    // The size is 2000 * log10(1 - |value| / 100) and the sign follows the side: 50 gives 602 and
    // 99 gives 4000. At 10 the figure is 91.5 and the expected value 91, so the fraction is cut
    // off, not rounded. At 100 and beyond the logarithm has no finite value, and the result is
    // pinned to 10000.
    const Case cases[] = {{-200, -10000}, {-100, -10000}, {-99, -4000}, {-90, -2000}, {-50, -602},
                          {-10, -91},     {0, 0},         {10, 91},     {50, 602},    {90, 2000},
                          {99, 4000},     {100, 10000},   {150, 10000}};
    for (const Case& c : cases)
        EXPECT_EQ(XSoundBuf::PanToCentibels(c.value, 100), c.expected) << c.value;
}

TEST_F(XSoundTest, PanAndVolumeReachTheMixer) {
    sound_.Init(nullptr);
    SoundDevice::Get().SetCapture(true);
    XSoundBuf buffer;
    // Two channels of 16-bit samples make 4 bytes a frame, so 400 bytes hold 100 frames, or the
    // 200 samples filled below.
    buffer.Create(2, 44100, 400);
    {
        XSoundBuf::Lock lock(buffer, 0, 400);
        ASSERT_EQ(lock.first_bytes(), 400u);
        auto* samples = static_cast<int16_t*>(lock.first());
        for (int i = 0; i < 200; ++i) samples[i] = 20000;
    }
    buffer.SetPan(-50, 100);
    buffer.Play(true);
    SoundDevice::Get().Advance(2);
    // Two frames of left and right. Pan -50 of 100 is -602, which leaves the left at 20000 and
    // scales the right by 10^(-602/2000) = 0.500035, giving 10000.7 and so 10001 after rounding.
    // An exact half would have given 10000.
    EXPECT_EQ(SoundDevice::Get().TakeCapture(), (std::vector<int16_t>{20000, 10001, 20000, 10001}));
    buffer.SetVolume(0, 1000000);
    SoundDevice::Get().Advance(2);
    // Volume 0 is -10000, a factor of 0.00001, so 20000 becomes 0.2 and rounds to silence.
    EXPECT_EQ(SoundDevice::Get().TakeCapture(), std::vector<int16_t>(4, 0));
    SoundDevice::Get().SetCapture(false);
}

TEST_F(XSoundTest, LockWrapsAndRaisesOutsideTheBuffer) {
    sound_.Init(nullptr);
    XSoundBuf buffer;
    buffer.Create(2, 44100, 4000);
    {
        // 3000 + 2000 runs past the 4000-byte end, so the region comes in two parts: 1000 bytes up
        // to the end and 1000 from the start of the buffer.
        XSoundBuf::Lock lock(buffer, 3000, 2000);
        EXPECT_EQ(lock.first_bytes(), 1000u);
        EXPECT_EQ(lock.second_bytes(), 1000u);
        EXPECT_NE(lock.second(), nullptr);
    }
    test::LogCapture log;
    try {
        // Offset 4000 is one past the last byte, 3999, so it is refused and not wrapped round to
        // 0.
        XSoundBuf::Lock lock(buffer, 4000, 4);
        ADD_FAILURE() << "no raise";
    } catch (const std::runtime_error&) {
    }
    // rfind with position 0 matches only at the start of the line, so this is a prefix check and
    // text after the code may vary. 0x80070057 is E_INVALIDARG.
    EXPECT_EQ(log.last().rfind("windows error: XSoundBuf::Lock::Lock[120] 0x80070057", 0), 0u)
        << log.last();
}

TEST_F(XSoundTest, CreateRaisesForRatesTheDeviceRefuses) {
    sound_.Init(nullptr);
    XSoundBuf buffer;
    EXPECT_NO_THROW(buffer.Create(2, 96000, 4000));
    // The values just outside DirectSound's range of 100 to 200000 Hz. The buffer already holds
    // the 96000 Hz sound made above, so this also covers a failed Create on a buffer in use.
    for (uint32_t rate : {99u, 200001u}) {
        test::LogCapture log;
        EXPECT_THROW(buffer.Create(2, rate, 4000), std::runtime_error) << rate;
        EXPECT_EQ(log.last().rfind("windows error: XSoundBuf::Create[56] ", 0), 0u) << log.last();
        EXPECT_FALSE(buffer.IsPlaying());
    }
}

// A card that cannot open leaves silent sound that keeps time, and one line in the log.
TEST_F(XSoundTest, AFailingCardLogsOneLineAndInitSucceeds) {
    // Replaces the fixture's null_manual; with that left in place, Init would not go through the
    // choice that the requested failure affects.
    platform::set_default_audio_kind(std::nullopt);  // the headless system's choice
    {
        test::ScopedEnv fail("RUVIMA_HEADLESS_FAIL", "audio");
        platform::headless::restart();
        test::LogCapture log;
        EXPECT_NO_THROW(sound_.Init(nullptr));
        // The fallback is the real-time silent device, so playback positions still move on
        // although nothing is heard.
        EXPECT_EQ(SoundDevice::Get().kind(), AudioKind::null_realtime);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"XSound::Init: no sound device "
                                                        "(headless: audio failure requested); "
                                                        "sound is silent"});
        sound_.Init(nullptr);  // already open: nothing more is said
        EXPECT_EQ(log.lines().size(), 1u);
        sound_.Term();
    }
    // Placed outside the block so that the failure variable is gone before the back end starts
    // again.
    platform::headless::restart();
}

TEST_F(XSoundTest, WithoutADeviceInitAndCreateRaiseAndEverythingElseIsANoOp) {
    platform::set_default_audio_kind(AudioKind::none);
    test::LogCapture log;
    EXPECT_THROW(sound_.Init(nullptr), std::runtime_error);
    EXPECT_EQ(log.last().rfind("windows error: XSound::Init[139] ", 0), 0u) << log.last();
    XSoundBuf buffer;
    // A missing device counts as a wrong order of calls, hence logic_error and a "logical error"
    // line, where a rate the device refuses raises runtime_error.
    EXPECT_THROW(buffer.Create(2, 44100, 4000), std::logic_error);
    EXPECT_EQ(log.last(), "logical error: XSoundBuf::Create[47]");
    {
        // Without a buffer Lock does not raise but hands out null pointers and zero sizes, so code
        // that writes through it must check the pointers first.
        XSoundBuf::Lock lock(buffer, 0, 4);
        EXPECT_EQ(lock.first(), nullptr);
        EXPECT_EQ(lock.second(), nullptr);
        EXPECT_EQ(lock.first_bytes() + lock.second_bytes(), 0u);
    }
    buffer.Play(true);
    buffer.SetVolume(1, 2);
    buffer.SetPan(1, 2);
    buffer.Stop();
    EXPECT_FALSE(buffer.IsPlaying());
    EXPECT_EQ(buffer.GetPosition(), 0u);
    // On a live buffer SetVolume(1, 2) would have left -602; here the setters store nothing.
    EXPECT_EQ(buffer.volume(), 0);
    EXPECT_EQ(buffer.pan(), 0);
    EXPECT_EQ(buffer.size(), 0u);
}

TEST_F(XSoundTest, AccessorsAnswerTheLastValuesSetInCentibels) {
    sound_.Init(nullptr);
    XSoundBuf buffer;
    buffer.Create(2, 44100, 400);
    EXPECT_EQ(buffer.size(), 400u);
    EXPECT_EQ(buffer.volume(), 0);
    EXPECT_EQ(buffer.pan(), 0);
    struct Case {
        int64_t volume;
        int64_t pan;
        int expected_volume;
        int expected_pan;
    };
    const Case cases[] = {{500000, -50, -602, -602},
                          {0, 100, -10000, 10000},
                          {2000000, -300, 0, -10000},
                          {250000, 0, -1204, 0}};
    for (const Case& c : cases) {
        buffer.SetVolume(c.volume, 1000000);
        buffer.SetPan(c.pan, 100);
        EXPECT_EQ(buffer.volume(), c.expected_volume) << c.volume;
        EXPECT_EQ(buffer.pan(), c.expected_pan) << c.pan;
    }
    // The last case left the volume at -1204, so the 0 read next shows that Release resets it.
    buffer.Release();
    EXPECT_EQ(buffer.volume(), 0);
    EXPECT_EQ(buffer.size(), 0u);
}

TEST_F(XSoundTest, TermTakesTheBuffersAwayAndCreateAfterItRaises) {
    sound_.Init(nullptr);
    XSoundBuf before;
    before.Create(1, 22050, 1000);
    before.Play(true);
    EXPECT_TRUE(before.IsPlaying());
    sound_.Term();
    EXPECT_FALSE(before.IsPlaying());
    // The object outlives its device: Play on it is now ignored, and Lock below gives null as it
    // does for a buffer that was not created.
    before.Play(true);
    EXPECT_FALSE(before.IsPlaying());
    {
        XSoundBuf::Lock lock(before, 0, 4);
        EXPECT_EQ(lock.first(), nullptr);
    }
    // A buffer made after the device went away leaves the live set when it goes.
    auto after = std::make_unique<XSoundBuf>();
    test::LogCapture log;
    EXPECT_THROW(after->Create(2, 44100, 4000), std::logic_error);
    after.reset();
    sound_.Term();  // walks the live set: a dangling entry would show under ASan
}

// A sound thread that keeps working under the sound lock while the real-time device mixes and
// the main thread closes the device.
TEST_F(XSoundTest, TermIsSafeWhileTheSoundThreadUsesItsBuffers) {
    // The real-time kind mixes without calls to Advance, so mixing can overlap with the worker and
    // with Term.
    platform::set_default_audio_kind(AudioKind::null_realtime);
    sound_.Init(nullptr);
    XSoundBuf buffer;
    buffer.Create(2, 44100, 44100);
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        while (!done) {
            std::lock_guard lock(platform::SoundLock());
            {
                // 40000 + 8000 passes the 44100-byte end, so each round writes both parts: 4100
                // bytes at the end and 3900 at the start. Once Term has run both pointers are
                // null, and the checks below keep memset away from them.
                XSoundBuf::Lock region(buffer, 40000, 8000);
                if (region.first()) std::memset(region.first(), 1, region.first_bytes());
                if (region.second()) std::memset(region.second(), 2, region.second_bytes());
            }
            buffer.Play(true);
            buffer.GetPosition();
            buffer.Stop();
            ++rounds;
        }
    });
    while (rounds < 100) std::this_thread::yield();
    // The worker has finished at least 100 rounds by now, so the device closes while the loop is
    // running.
    sound_.Term();
    // Waiting for 100 more rounds makes the worker use the buffer with no device behind it; a
    // worker stuck after Term would hang the test here.
    const int after_term = rounds;
    while (rounds < after_term + 100) std::this_thread::yield();
    done = true;
    // The join must come before buffer, done and rounds go out of scope, since the worker holds
    // references to them, and destroying a thread that is still joinable ends the program.
    worker.join();
    EXPECT_FALSE(buffer.IsPlaying());
}

}  // namespace
