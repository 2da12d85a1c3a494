// The sound commands on the SDL back end with a sound driver that does not exist: the game
// plays on silently, in real time, and says so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "display/x_sound.h"
#include "platform/sdl/sdl.h"
#include "platform/system/system.h"
#include "sound/sound_port.h"
#include "sound/sound_state.h"
#include "tests/scenario/support/test_host.h"
#include "tests/sound/support/fake_sound_host.h"
#include "tests/sound/support/sound_fixtures.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SoundOnTheSdlDevice, ABogusDriverPlaysSilentlyInRealTime) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "bogus");
    platform::InstalledSystem sdl(platform::sdl::make_system());
    test::LogCapture log;
    test::place(test::ogg_fixture("short"), "sound/se", "short.ogg");
    test::FakeSoundHost host(test::sound_data_folder().string());
    init_sound_commands();
    init_sound_system();
    XSound sound;
    sound.Init(nullptr);
    {
        test::TestHost scenario;
        scenario.add_file("f", ".se short\n");
        EXPECT_NO_THROW(scenario.run());
    }
    SoundState& se = SoundState::Channel(SoundState::se);
    EXPECT_TRUE(se.IsPlaying());
    // One second of sound, mixed in real time by the silent device.
    bool ended = false;
    for (int i = 0; i < 300 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = !se.IsPlaying();
    }
    EXPECT_TRUE(ended);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind("XSound::Init: no sound device (", 0) == 0;
                            }),
              1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("XSoundBuf::Create") != std::string::npos;
                            }),
              0);
    SoundState::StopAll();
    SoundPort::Shutdown();
    exit_sound_system();
    exit_sound_commands();
    sound.Term();
}

}  // namespace
