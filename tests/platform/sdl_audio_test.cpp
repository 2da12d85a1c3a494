// The SDL sound device without a sound card: SDL's dummy driver, and a driver that does not
// exist, which must leave the game with silent sound that still keeps time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio/sound_device.h"
#include "platform/audio/sound_lock.h"
#include "tests/platform/sdl_system.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using SdlAudio = test::SdlSystemTest;

using platform::AudioKind;
using platform::SoundBuffer;
using platform::SoundDevice;

// Opens the default device under `driver`, plays a looping buffer and waits for its cursor to
// move: progress, not a deadline, is what is checked.
AudioKind play_until_the_cursor_moves(const char* driver) {
    test::ScopedEnv env("SDL_AUDIODRIVER", driver);
    std::unique_lock lock(platform::SoundLock());
    SoundDevice& device = SoundDevice::Get();
    EXPECT_EQ(platform::default_audio_kind(), AudioKind::device);
    EXPECT_TRUE(device.Open());
    const AudioKind kind = device.kind();
    SoundBuffer* raw = nullptr;
    EXPECT_EQ(device.CreateBuffer(2, 44100, 44100 * 4, &raw), S_OK);
    std::unique_ptr<SoundBuffer, void (*)(SoundBuffer*)> buffer(
        raw, [](SoundBuffer* b) { b->Release(); });
    buffer->Play(true);
    lock.unlock();
    for (int i = 0; i < 500 && buffer->GetPosition() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(buffer->GetPosition(), 0u) << driver;
    lock.lock();
    buffer.reset();
    device.Close();
    return kind;
}

TEST_F(SdlAudio, DummyDriverPullsFromTheMixer) {
    test::LogCapture log;
    EXPECT_EQ(play_until_the_cursor_moves("dummy"), AudioKind::device);
    EXPECT_TRUE(log.empty());
}

TEST_F(SdlAudio, MissingDriverSaysWhyAndFallsBackToASilentDeviceThatKeepsTime) {
    test::LogCapture log;
    EXPECT_EQ(play_until_the_cursor_moves("bogus"), AudioKind::null_realtime);
    EXPECT_TRUE(log.empty());
    const std::string& reason = SoundDevice::Get().device_failure();
    EXPECT_NE(reason.find("Audio target 'bogus' not available"), std::string::npos) << reason;
}

// Through ALSA on a machine without a card (this one, or one where ALSA finds nothing), the
// sound library says nothing on stderr: the engine reports the missing card once itself.
TEST_F(SdlAudio, TheSoundLibraryKeepsQuietOnStderr) {
    test::TempDir dir;
    const std::filesystem::path err = dir.path() / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    close(file);
    {
        test::ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
        std::lock_guard lock(platform::SoundLock());
        SoundDevice::Get().Open(AudioKind::device);
        SoundDevice::Get().Close();
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::ifstream in(err);
    for (std::string line; std::getline(in, line);)
        EXPECT_EQ(line.rfind("ALSA lib", 0), std::string::npos) << line;
}

}  // namespace
