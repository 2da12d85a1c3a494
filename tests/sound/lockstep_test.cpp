// The real sound thread under the headless virtual clock: started by a command, it ticks at
// exactly every 250 ms of virtual time from the first tick on, whatever the machine does, and
// the capture holds exactly the frames of that time.
#include <gtest/gtest.h>

#include <vector>

#include "display/x_sound.h"
#include "platform/audio/sound_device.h"
#include "platform/headless/headless.h"
#include "platform/time/clock.h"
#include "platform/time/idle.h"
#include "sound/sound_port.h"
#include "sound/sound_state.h"
#include "tests/scenario/support/test_host.h"
#include "tests/sound/support/fake_sound_host.h"
#include "tests/sound/support/sound_fixtures.h"
#include "tests/support/log_capture.h"

namespace {

using Samples = std::vector<int16_t>;

// A port that plays nothing and notes the time of every tick that reaches it.
class TickProbe : public SoundPort::Port {
public:
    TickProbe() : Port(Sound()) {}
    void Update() override { ticks.push_back(platform::tick_ms()); }
    std::vector<uint32_t> ticks;
};

Samples seam_construction(size_t frames) {
    const Samples ref = test::to_samples(test::reference_pcm(test::ogg_fixture("seam")));
    Samples out;
    size_t at = 0;
    while (out.size() < frames * 2) {
        out.push_back(ref[at * 2]);
        out.push_back(ref[at * 2 + 1]);
        if (++at == 264600) at = 44100;
    }
    return out;
}

TEST(SoundLockstep, TheThreadTicksOnItsDeadlinesFromItsStart) {
    test::LogCapture log;
    test::place(test::ogg_fixture("seam"), "sound/bgm", "seam.ogg");
    // The pause and the sleeps: 10,010 ms, 441,441 frames; the stream starts at the tick at 250.
    Samples expected(11025 * 2, 0);
    const Samples seam = seam_construction(441441 - 11025);
    expected.insert(expected.end(), seam.begin(), seam.end());
    std::vector<uint32_t> deadlines;
    for (uint32_t t = 250; t <= 10000; t += 250) deadlines.push_back(t);
    for (int run = 0; run < 20; ++run) {
        platform::headless::restart();
        ASSERT_TRUE(platform::headless::clock_is_virtual());
        test::FakeSoundHost host(test::sound_data_folder().string());
        init_sound_commands();
        init_sound_system();
        XSound sound;
        sound.Init(nullptr);
        platform::SoundDevice::Get().SetCapture(true);
        platform::SoundDevice::Get().TakeCapture();
        TickProbe* probe = nullptr;
        {
            test::TestHost scenario;
            scenario.add_file("f", ".bgm seam 100\n");
            scenario.run();
            probe = new TickProbe;  // after the start: the first tick it sees is the thread's
        }
        EXPECT_EQ(platform::tick_ms(), 10u) << "the command's pause";
        for (int i = 0; i < 1000; ++i) platform::SleepMs(10);
        const Samples capture = platform::SoundDevice::Get().TakeCapture();
        SoundState::StopAll();
        SoundPort::Shutdown();
        exit_sound_system();
        exit_sound_commands();
        std::vector<uint32_t> ticks = probe->ticks;
        delete probe;
        platform::SoundDevice::Get().SetCapture(false);
        sound.Term();
        EXPECT_EQ(ticks, deadlines) << "run " << run;
        ASSERT_EQ(capture.size(), expected.size()) << "run " << run;
        EXPECT_TRUE(capture == expected) << "run " << run;
    }
}

}  // namespace
