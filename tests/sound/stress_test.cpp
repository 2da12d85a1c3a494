// The main thread and the real sound thread on the real clock: thousands of random channel
// operations while the thread ticks every 5 ms and the null device mixes in real time, then
// the device taken away under the running thread. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "display/x_sound.h"
#include "platform/audio/sound_device.h"
#include "sound/sound_port.h"
#include "sound/sound_resource.h"
#include "sound/sound_state.h"
#include "sound/sound_thread.h"
#include "tests/sound/support/fake_sound_host.h"
#include "tests/sound/support/sound_fixtures.h"
#include "tests/support/log_capture.h"

namespace {

TEST(SoundStress, RandomChannelOperationsBesideTheTickingThread) {
    test::LogCapture log;
    test::place(test::ogg_fixture("short"), "f", "short.ogg");
    test::place(test::ogg_fixture("t2"), "f", "long.ogg");
    test::FakeSoundHost host(test::sound_data_folder().string());
    platform::set_default_audio_kind(platform::AudioKind::null_realtime);
    set_sound_tick_period(5);
    init_sound_commands();
    init_sound_system();
    XSound sound;
    sound.Init(nullptr);

    std::mt19937 random(12345);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    for (int i = 0; i < 5000; ++i) {
        SoundState& channel = SoundState::Channel(pick(SoundState::kChannels));
        switch (pick(8)) {
            case 0:
                if (pick(4) == 0) {  // a whole decode: keep these rare
                    LoadSoundResource(channel, "f", "short");
                    channel.Play(channel, pick(2) == 0);
                }
                break;
            case 1:
                LoadSoundResource(channel, "f", "long");
                channel.Play(channel, pick(2) == 0);
                break;
            case 2:
                channel.Stop();
                break;
            case 3:
                channel.SetVolume2(pick(101), pick(50));
                break;
            case 4:
                channel.SetPan(pick(201) - 100, pick(50));
                break;
            case 5:
                channel.Duck(pick(2) == 0);
                break;
            case 6:
                channel.IsPlaying();
                break;
            default:
                channel.Sound::Reset();
                LoadSoundResource(channel, "f", pick(2) ? "short" : "long");
                break;
        }
    }
    sound.Term();  // while the thread still ticks
    exit_sound_system();
    EXPECT_FALSE(sound_thread().IsRunning());
    SoundState::StopAll();
    exit_sound_commands();
    set_sound_tick_period(SoundThread::kDefaultPeriodMs);
    platform::set_default_audio_kind(platform::AudioKind::none);
}

}  // namespace
