// The software mixer and its buffers, driven frame by frame through the null-manual device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/audio/sound_lock.h"
#include "tests/support/log_capture.h"

namespace {

using platform::AudioKind;
using platform::SoundBuffer;
using platform::SoundDevice;

// Buffers are given back through Release(), not delete. With this deleter a unique_ptr can own
// one, so it is released even when a failed ASSERT leaves the test early.
struct ReleaseBuffer {
    void operator()(SoundBuffer* buffer) const { buffer->Release(); }
};
using BufferRef = std::unique_ptr<SoundBuffer, ReleaseBuffer>;

// A failed creation is recorded but does not stop the test, because ASSERT_EQ can only be used in
// a function that returns void.
BufferRef make_buffer(uint32_t channels, uint32_t rate, uint32_t bytes) {
    SoundBuffer* raw = nullptr;
    EXPECT_EQ(SoundDevice::Get().CreateBuffer(channels, rate, bytes, &raw), S_OK);
    return BufferRef(raw);
}

// Writes the whole buffer through one lock, as the sound code fills a fresh buffer.
void fill(SoundBuffer& buffer, const std::vector<int16_t>& samples) {
    void* first;
    void* second;
    uint32_t first_bytes, second_bytes;
    ASSERT_EQ(buffer.Lock(0, buffer.bytes(), &first, &first_bytes, &second, &second_bytes), S_OK);
    // A lock of the whole buffer from offset 0 does not wrap, so the first region must hold
    // everything, at two bytes per sample. The check has to come before the copy, which would
    // otherwise read past the end of samples if the region were larger.
    ASSERT_EQ(first_bytes, samples.size() * 2);
    std::memcpy(first, samples.data(), first_bytes);
    ASSERT_EQ(buffer.Unlock(first, first_bytes, second, second_bytes), S_OK);
}

class NullManualMixer : public testing::Test {
protected:
    void SetUp() override {
        // The lock covers opening the device and switching capture on as one step. It ends with
        // SetUp, so the test bodies run without it.
        std::lock_guard lock(platform::SoundLock());
        ASSERT_TRUE(SoundDevice::Get().Open(AudioKind::null_manual));
        SoundDevice::Get().SetCapture(true);
    }
    void TearDown() override {
        std::lock_guard lock(platform::SoundLock());
        // The device is one object shared by the whole process, so capture and the open device
        // would carry over into the next test if they were not undone here.
        SoundDevice::Get().SetCapture(false);
        SoundDevice::Get().Close();
    }
    // The result holds only what was mixed since the last call, as interleaved stereo with two
    // values per frame: advance(100) gives 200 values.
    static std::vector<int16_t> advance(uint32_t frames) {
        SoundDevice::Get().Advance(frames);
        return SoundDevice::Get().TakeCapture();
    }
};

TEST_F(NullManualMixer, OneShotAtFullVolumeIsBitExactThenSilentAtPositionZero) {
    // 4410 stereo frames, a tenth of a second at 44100 Hz. The first advance asks for exactly that
    // many, so the output must equal the input with nothing cut off or added.
    std::vector<int16_t> samples(4410 * 2);
    std::mt19937 random(7);
    // The fixed seed gives the same noise on each run; the cast keeps the low 16 bits of each
    // number.
    for (auto& s : samples) s = int16_t(random());
    // Both ends of the 16-bit range are set by hand, since the random values need not include them
    // and a rounding or clipping error would show there first.
    samples[10] = -32768;
    samples[11] = 32767;
    auto buffer = make_buffer(2, 44100, uint32_t(samples.size() * 2));
    fill(*buffer, samples);
    buffer->Play(false);

    EXPECT_EQ(advance(4410), samples);
    EXPECT_EQ(advance(100), std::vector<int16_t>(200, 0));
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetPosition(), 0u);
}

// Volume lowers both sides, while pan lowers just the side it moves away from: a positive pan
// weakens the left and a negative one the right. A step of -2000 is a factor of ten, so 20000
// becomes 2000.
TEST_F(NullManualMixer, VolumeAndPanFollowTheDecibelFormula) {
    struct Case {
        int32_t volume, pan;
        int16_t left, right;
    };
    // 20000 * 10^(-602/2000) = 10000.7; -10000 is silence rather than -100 dB.
    const Case cases[] = {
        {0, 0, 20000, 20000},    {0, -602, 20000, 10001}, {0, 602, 10001, 20000},
        {-602, 0, 10001, 10001}, {-10000, 0, 0, 0},       {0, -10000, 20000, 0},
        {0, 10000, 0, 20000},    {-2000, 0, 2000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        // Each case has its own buffer, released at the end of the pass. A looping voice left over
        // from the case before would be added to the next result.
        auto buffer = make_buffer(2, 44100, 400);
        fill(*buffer, std::vector<int16_t>(200, 20000));
        buffer->SetVolume(c.volume);
        buffer->SetPan(c.pan);
        buffer->Play(true);
        auto out = advance(3);
        EXPECT_EQ(out, (std::vector<int16_t>{c.left, c.right, c.left, c.right, c.left, c.right}));
    }
}

// At half the device rate, output frame k lies at source frame k / 2. Frame 3 falls midway between
// 1000 and 2000 and gives 1500, which is 3 * 500, and the mono value goes to both sides.
TEST_F(NullManualMixer, MonoAtHalfRateInterpolatesOntoBothSides) {
    std::vector<int16_t> ramp(100);
    // The ramp starts again at 0 after each 30 samples, which keeps it inside 16 bits. The last
    // sample, number 99, is 99000 % 30000 = 9000.
    for (int i = 0; i < 100; ++i) ramp[i] = int16_t(i * 1000 % 30000);
    auto buffer = make_buffer(1, 22050, 200);
    fill(*buffer, ramp);
    buffer->Play(false);
    auto out = advance(200);
    for (int k = 0; k < 2 * 29; ++k) {  // one ramp of 0, 1000, ... 29000 before it wraps
        SCOPED_TRACE(k);
        ASSERT_EQ(out[2 * k], k * 500);
        ASSERT_EQ(out[2 * k + 1], k * 500);
    }
    // The half step after the last frame fades towards silence, not towards the start.
    EXPECT_EQ(out[2 * 199], ramp[99] / 2);
    // 200 output frames use up all 100 source frames, so the one-shot has ended by itself.
    EXPECT_FALSE(buffer->IsPlaying());
}

TEST_F(NullManualMixer, LoopWrapsAndThePositionIsTheFrameAlignedCursor) {
    std::vector<int16_t> samples(2000);
    // The values run from -5000 to 8993 without repeating, so a wrong frame or swapped channels
    // cannot pass unnoticed.
    for (int i = 0; i < 2000; ++i) samples[i] = int16_t(i * 7 - 5000);
    auto buffer = make_buffer(2, 44100, 4000);
    fill(*buffer, samples);
    buffer->Play(true);
    auto out = advance(2500);
    for (int k = 0; k < 2500; ++k) {
        ASSERT_EQ(out[2 * k], samples[2 * (k % 1000)]) << k;
        ASSERT_EQ(out[2 * k + 1], samples[2 * (k % 1000) + 1]) << k;
    }
    // The buffer holds 1000 frames of 4 bytes. After 2500 frames the cursor has wrapped twice and
    // stands at frame 500, which is byte 2000.
    EXPECT_EQ(buffer->GetPosition(), 2000u);
    EXPECT_TRUE(buffer->IsPlaying());

    // Stop silences the voice but keeps its cursor, so the next Play goes on at frame 500, whose
    // left sample is samples[1000].
    buffer->Stop();
    EXPECT_EQ(advance(10), std::vector<int16_t>(20, 0));
    EXPECT_EQ(buffer->GetPosition(), 2000u);
    buffer->Play(true);
    EXPECT_EQ(advance(1)[0], samples[1000]);
}

TEST_F(NullManualMixer, VoicesSumAndSaturate) {
    auto high = make_buffer(1, 44100, 8);
    auto low = make_buffer(1, 44100, 8);
    fill(*high, {30000, 30000, -30000, 100});
    fill(*low, {30000, -29000, -30000, -100});
    high->Play(false);
    low->Play(false);
    // Both voices start before the first advance and so line up frame by frame. The sums are
    // 60000, 1000, -60000 and 0; the first and third are clamped to the 16-bit limits instead of
    // wrapping round. Each mono sum appears on both sides.
    EXPECT_EQ(advance(4), (std::vector<int16_t>{32767, 32767, 1000, 1000, -32768, -32768, 0, 0}));
}

TEST_F(NullManualMixer, LockWrapsIntoTwoRegionsOfStagingThatUnlockCommits) {
    auto buffer = make_buffer(2, 44100, 4000);
    void* first;
    void* second;
    uint32_t first_bytes, second_bytes;
    // 2000 bytes from offset 3000 run 1000 bytes past the end of the 4000. The first region is
    // bytes 3000 to 3999 and the second is bytes 0 to 999.
    ASSERT_EQ(buffer->Lock(3000, 2000, &first, &first_bytes, &second, &second_bytes), S_OK);
    EXPECT_EQ(first_bytes, 1000u);
    EXPECT_EQ(second_bytes, 1000u);
    // Both regions point into one continuous block, so the wrapped part lies 3000 bytes before the
    // first.
    EXPECT_EQ(static_cast<char*>(first) - static_cast<char*>(second), 3000);
    std::memset(second, 0x11, second_bytes);  // frames 0 to 249
    buffer->Play(true);
    // Nothing is heard before the unlock: the writer owns the staging until then.
    EXPECT_EQ(advance(1), (std::vector<int16_t>{0, 0}));
    ASSERT_EQ(buffer->Unlock(first, first_bytes, second, second_bytes), S_OK);
    // The whole range of frames 0 to 249 holds this value, so the check does not depend on whether
    // the silent frame before it moved the cursor.
    EXPECT_EQ(advance(1), (std::vector<int16_t>{0x1111, 0x1111}));

    // A second lock starts from the committed bytes, so a partial write keeps the rest.
    ASSERT_EQ(buffer->Lock(0, 8, &first, &first_bytes, &second, &second_bytes), S_OK);
    // A lock that does not wrap reports its second region as null and empty, and Unlock takes that
    // pair back unchanged.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(second_bytes, 0u);
    // Clears the first four of the eight locked bytes. Bytes 3 and 4, checked after the next lock,
    // lie on either side of that edge.
    std::memset(first, 0, 4);
    ASSERT_EQ(buffer->Unlock(first, first_bytes, second, second_bytes), S_OK);
    ASSERT_EQ(buffer->Lock(0, 8, &first, &first_bytes, &second, &second_bytes), S_OK);
    const auto* bytes = static_cast<const uint8_t*>(first);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 0x11);
    buffer->Unlock(first, first_bytes, second, second_bytes);
}

TEST_F(NullManualMixer, LockAndUnlockRefuseRegionsOutsideTheBuffer) {
    auto buffer = make_buffer(2, 44100, 4000);
    void* first;
    void* second;
    uint32_t first_bytes, second_bytes;
    // Offset 4000 is one past the last byte and is refused even though 4 bytes could wrap to the
    // start. A refused lock also sets the pointer to null, which a caller can test.
    EXPECT_EQ(buffer->Lock(4000, 4, &first, &first_bytes, &second, &second_bytes), E_INVALIDARG);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(buffer->Lock(0, 4001, &first, &first_bytes, &second, &second_bytes), E_INVALIDARG);
    // An address that did not come from Lock must be refused, since Unlock could not tell which
    // part of the buffer to commit.
    int16_t elsewhere[2];
    EXPECT_EQ(buffer->Unlock(elsewhere, 4, nullptr, 0), E_INVALIDARG);
}

TEST_F(NullManualMixer, CreateAcceptsOnlyTheSupportedFormats) {
    struct Case {
        uint32_t channels, rate, bytes;
        HRESULT result;
    };
    // The limits are tried from both sides: rates 100 and 200000 pass while 99 and 200001 fail,
    // and 4 bytes pass while 3 fail.
    const Case cases[] = {
        {1, 100, 4, S_OK},
        {2, 200000, 0x0FFFF, S_OK},
        {2, 96000, 4000, S_OK},
        {0, 44100, 4000, E_INVALIDARG},
        {3, 44100, 4000, E_INVALIDARG},
        {2, 99, 4000, E_INVALIDARG},
        {2, 200001, 4000, E_INVALIDARG},
        {2, 44100, 3, E_INVALIDARG},
        {2, 44100, 0x10000000, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz " << c.bytes);
        SoundBuffer* raw = nullptr;
        EXPECT_EQ(SoundDevice::Get().CreateBuffer(c.channels, c.rate, c.bytes, &raw), c.result);
        // The pointer must be set exactly when the call succeeds, so a failed creation leaves
        // nothing to release.
        EXPECT_EQ(raw != nullptr, c.result == S_OK);
        if (raw) raw->Release();
    }
}

TEST(SoundDeviceKinds, NoneMakesNoBuffersAndSdlWithoutADeviceFallsBackToSilence) {
    std::lock_guard lock(platform::SoundLock());
    SoundDevice& device = SoundDevice::Get();
    EXPECT_FALSE(device.Open(AudioKind::none));
    // A pointer that is not null to begin with proves that the failing call clears it. It is never
    // followed.
    SoundBuffer* raw = reinterpret_cast<SoundBuffer*>(1);
    EXPECT_EQ(device.CreateBuffer(2, 44100, 4000, &raw), platform::kSoundNoDriver);
    EXPECT_EQ(raw, nullptr);

    // This binary installs no system, which is how a machine without a card looks.
    EXPECT_TRUE(device.Open(AudioKind::device));
    // Open still reports success after falling back, so a caller learns from kind() and
    // device_failure() that it has no real sound. Opening another kind afterwards needs no Close
    // and clears the reason.
    EXPECT_EQ(device.kind(), AudioKind::null_realtime);
    EXPECT_EQ(device.device_failure(), "no sound device in this build");
    EXPECT_TRUE(device.Open(AudioKind::null_manual));
    EXPECT_EQ(device.device_failure(), "");
    device.Close();
    EXPECT_FALSE(device.IsOpen());
}

TEST(SoundDeviceKinds, NullRealtimeMovesTheCursorOfALoopingBuffer) {
    // A unique_lock, because the lock is dropped while the test waits and taken again to shut
    // down.
    std::unique_lock lock(platform::SoundLock());
    SoundDevice& device = SoundDevice::Get();
    ASSERT_TRUE(device.Open(AudioKind::null_realtime));
    // One second of stereo. It loops because a finished one-shot goes back to position 0, which
    // would look like no progress.
    auto buffer = make_buffer(2, 44100, 44100 * 4);
    buffer->Play(true);
    lock.unlock();
    // Waits for progress, not for a deadline: the thread only has to run at all.
    for (int i = 0; i < 1000 && buffer->GetPosition() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(buffer->GetPosition(), 0u);
    lock.lock();
    // Released by hand so that the buffer is gone before Close; at the end of the scope it would
    // be released after it.
    buffer.reset();
    device.Close();
}

}  // namespace
