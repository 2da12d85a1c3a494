// A sound card that goes away while the game plays: SDL's dummy driver stands in for the card,
// pausing it makes it stop pulling as an unplugged card would, and SDL's removal notice is
// pushed as SDL would send it. Buffers must go on moving through the silent device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/sound_device.h"
#include "platform/sound_lock.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::SoundBuffer;
using platform::SoundDevice;

// The one playback device SDL has open for us.
SDL_AudioDeviceID open_device() {
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    return 0;
}

// Waits for the cursor to leave `from`: progress, not a deadline, is what is checked.
uint32_t wait_for_move(SoundBuffer& buffer, uint32_t from) {
    uint32_t now = buffer.GetPosition();
    for (int i = 0; i < 500 && now == from; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = buffer.GetPosition();
    }
    return now;
}

TEST(SdlAudioRemoved, ARemovedCardHandsOverToTheSilentDevice) {
    test::ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    test::LogCapture log;
    std::unique_lock lock(platform::SoundLock());
    SoundDevice& device = SoundDevice::Get();
    ASSERT_TRUE(device.Open(platform::AudioKind::sdl));
    SoundBuffer* raw = nullptr;
    ASSERT_EQ(device.CreateBuffer(2, 44100, 44100 * 4, &raw), S_OK);
    std::unique_ptr<SoundBuffer, void (*)(SoundBuffer*)> buffer(
        raw, [](SoundBuffer* b) { b->Release(); });
    buffer->Play(true);
    lock.unlock();
    ASSERT_NE(wait_for_move(*buffer, 0), 0u);

    SDL_AudioDeviceID card = open_device();
    ASSERT_NE(card, 0u);
    SDL_PauseAudioDevice(card, 1);  // returns once no callback runs: the card has stopped
    const uint32_t stopped = buffer->GetPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(buffer->GetPosition(), stopped) << "pausing did not stop the card";

    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    removed.adevice.which = card;
    removed.adevice.iscapture = 0;
    ASSERT_EQ(SDL_PushEvent(&removed), 1) << SDL_GetError();
    EXPECT_NE(wait_for_move(*buffer, stopped), stopped);
    EXPECT_TRUE(buffer->IsPlaying());

    // Further notices, ours again or another device's, are harmless.
    ASSERT_EQ(SDL_PushEvent(&removed), 1);
    removed.adevice.which = card + 100;
    ASSERT_EQ(SDL_PushEvent(&removed), 1);

    lock.lock();
    buffer.reset();
    device.Close();
    EXPECT_TRUE(log.empty());
}

// A removal notice for a capture device, or for a device that is not ours, leaves the card
// in charge: a paused card then stays silent.
TEST(SdlAudioRemoved, NoticesForOtherDevicesAreIgnored) {
    test::ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    std::unique_lock lock(platform::SoundLock());
    SoundDevice& device = SoundDevice::Get();
    ASSERT_TRUE(device.Open(platform::AudioKind::sdl));
    SoundBuffer* raw = nullptr;
    ASSERT_EQ(device.CreateBuffer(2, 44100, 44100 * 4, &raw), S_OK);
    std::unique_ptr<SoundBuffer, void (*)(SoundBuffer*)> buffer(
        raw, [](SoundBuffer* b) { b->Release(); });
    buffer->Play(true);
    lock.unlock();
    ASSERT_NE(wait_for_move(*buffer, 0), 0u);
    SDL_AudioDeviceID card = open_device();
    ASSERT_NE(card, 0u);
    SDL_PauseAudioDevice(card, 1);
    const uint32_t stopped = buffer->GetPosition();
    struct Notice {
        SDL_AudioDeviceID which;
        Uint8 capture;
    };
    for (Notice notice : {Notice{card, 1}, Notice{card + 100, 0}}) {
        SDL_Event removed{};
        removed.type = SDL_AUDIODEVICEREMOVED;
        removed.adevice.which = notice.which;
        removed.adevice.iscapture = notice.capture;
        ASSERT_EQ(SDL_PushEvent(&removed), 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(buffer->GetPosition(), stopped);
    lock.lock();
    buffer.reset();
    device.Close();
}

}  // namespace
