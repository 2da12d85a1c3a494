// A sound card that goes away while the game plays: SDL's dummy driver stands in for the card,
// pausing it makes it stop pulling as an unplugged card would, and SDL's removal notice is
// pushed as SDL would send it. Buffers must go on moving through the silent device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/audio/sound_device.h"
#include "platform/audio/sound_lock.h"
#include "tests/platform/sdl_system.h"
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

// A looping buffer playing on the dummy card, then the card paused: it has stopped pulling.
class SdlAudioRemoved : public test::SdlSystemTest {
protected:
    void SetUp() override {
        std::unique_lock lock(platform::SoundLock());
        ASSERT_TRUE(device_.Open(platform::AudioKind::device));
        SoundBuffer* raw = nullptr;
        ASSERT_EQ(device_.CreateBuffer(2, 44100, 44100 * 4, &raw), S_OK);
        buffer_.reset(raw);
        buffer_->Play(true);
        lock.unlock();
        ASSERT_NE(wait_for_move(*buffer_, 0), 0u);
        card_ = open_device();
        ASSERT_NE(card_, 0u);
        SDL_PauseAudioDevice(card_, 1);  // returns once no callback runs: the card has stopped
        stopped_ = buffer_->GetPosition();
    }
    void TearDown() override {
        std::lock_guard lock(platform::SoundLock());
        buffer_.reset();
        device_.Close();
    }

    struct Release {
        void operator()(SoundBuffer* b) const { b->Release(); }
    };
    test::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    test::LogCapture log_;
    SoundDevice& device_ = SoundDevice::Get();
    std::unique_ptr<SoundBuffer, Release> buffer_;
    SDL_AudioDeviceID card_ = 0;
    uint32_t stopped_ = 0;
};

TEST_F(SdlAudioRemoved, ARemovedCardHandsOverToTheSilentDevice) {
    SoundBuffer* buffer = buffer_.get();
    SDL_AudioDeviceID card = card_;
    const uint32_t stopped = stopped_;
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
    EXPECT_TRUE(log_.empty());
}

// A removal notice for a capture device, or for a device that is not ours, leaves the card
// in charge: a paused card then stays silent.
TEST_F(SdlAudioRemoved, NoticesForOtherDevicesAreIgnored) {
    SDL_AudioDeviceID card = card_;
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
    EXPECT_EQ(buffer_->GetPosition(), stopped_);
}

}  // namespace
