// Ports and faders on the manual clock and the null-manual device: kept values, ducking, fades
// by the tick, static and streamed starts, and failing sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/fader.h"
#include "sound/sound_port.h"
#include "sound/sound_resource.h"
#include "sound/sound_state.h"
#include "sound/sound_thread.h"
#include "sound/stream_port.h"
#include "tests/sound/support/raising_stream.h"
#include "tests/sound/support/sound_fixtures.h"
#include "tests/sound/support/sound_rig.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"

namespace {

using test::ogg_fixture;
using test::reference_pcm;

// An ASSERT in a helper leaves only the helper, so the calling test goes on after a failure here.
void load(Sound& sound, const std::string& fixture) {
    test::place(ogg_fixture(fixture), "sound/se", fixture + ".ogg");
    LoadSoundResource(sound, "sound/se", fixture);
    ASSERT_NE(sound.Rate() + 1, 0u);
}

// Full scale is 100*100*100, the product of three percentages. Half of it, 500,000, gives -602.
int centibels(int64_t value) { return XSoundBuf::VolumeToCentibels(value, 1000000); }

// A missing port reads as 0, which is also full volume.
int buffer_volume(SoundPort& port) { return port.port() ? port.port()->buffer.volume() : 0; }

TEST(Fader, RampsFromThePreviousTargetAndFinishesAtTheEnd) {
    test::FakeClock clock;
    struct Sample {
        uint32_t at;
        int value;
        bool running_after;
    };
    Fader fader(0);
    fader.Set(100, 1000);
    // At 999 ms the ramp stands at 99.9 and is cut to 99.
    const Sample samples[] = {
        {0, 0, true}, {1, 0, true}, {999, 99, true}, {1000, 100, false}, {1500, 100, false}};
    for (const Sample& s : samples) {
        clock.set_tick(s.at);
        // The order matters: Value() is what ends a fade whose time is up, and Running() only
        // reports it afterwards.
        EXPECT_EQ(fader.Value(), s.value) << s.at;
        EXPECT_EQ(fader.Running(), s.running_after) << s.at;
    }
}

TEST(Fader, AnInterruptedFadeStartsFromTheEarlierTarget) {
    test::FakeClock clock;
    Fader fader(100);
    // A fade of no time, then an evaluation, settles the fader at 100 as the start of the next
    // ramp.
    fader.Set(100, 0);
    fader.Value();
    fader.Set(0, 2000);
    clock.set_tick(1000);
    EXPECT_EQ(fader.Value(), 50);
    // The new ramp starts from 0, the target of the fade it cuts off, and not from the 50 reached
    // by then. The value therefore jumps to 0 before it rises.
    fader.Set(100, 1000);
    EXPECT_EQ(fader.Value(), 0);
    clock.set_tick(1500);
    EXPECT_EQ(fader.Value(), 50);
    clock.set_tick(2000);
    EXPECT_EQ(fader.Value(), 100);
}

// Without a time to wait for, the fade still counts as running until Value() is called, even
// though the clock never moves.
TEST(Fader, ZeroAndNegativeTimesApplyAtTheNextEvaluation) {
    test::FakeClock clock;
    for (int ms : {0, -2000}) {
        Fader fader(0);
        fader.Set(50, ms);
        EXPECT_TRUE(fader.Running()) << ms;
        EXPECT_EQ(fader.Value(), 50) << ms;
        EXPECT_FALSE(fader.Running()) << ms;
    }
}

TEST(Fader, LongRampsDoNotOverflow) {
    test::FakeClock clock;
    Fader pan(-100);
    pan.Set(-100, 0);
    pan.Value();
    // Three of four hours are 10,800,000 ms; times the span of 200 that is 2,160,000,000, past the
    // range of a 32-bit integer. Three quarters of the way from -100 is 50.
    pan.Set(100, 4 * 3600 * 1000);
    clock.set_tick(3 * 3600 * 1000);
    EXPECT_EQ(pan.Value(), 50);
    Fader wide(INT32_MIN);
    wide.Set(INT32_MAX, 1000);
    clock.set_tick(3 * 3600 * 1000 + 500);
    // Half of the span 4,294,967,295, cut to 2,147,483,647 and added to INT32_MIN, gives -1.
    EXPECT_EQ(wide.Value(), -1);
}

TEST(EffectiveVolume, ThreePercentagesAgainstAFullScaleOfAMillion) {
    struct Case {
        int volume;
        int expression;
        int ducking;
        int expected;
    };
    // Volume 50 ducked to 50 is a quarter of full scale, -1204. A negative product is silent, but
    // two negative factors make a positive one and give full volume. INT32_MIN squared times 100
    // does not fit in 64 bits, so that case also checks that the product is limited and does not
    // wrap.
    const Case cases[] = {{100, 100, 100, 0},
                          {50, 100, 50, -1204},
                          {50, 100, 100, -602},
                          {INT32_MAX, INT32_MAX, 100, 0},
                          {-50, 100, 100, -10000},
                          {0, 100, 100, -10000},
                          {1000, 10, 1, -4000},
                          {INT32_MIN, INT32_MIN, 100, 0},
                          {INT32_MIN, INT32_MAX, 1, -10000}};
    for (const Case& c : cases)
        EXPECT_EQ(centibels(effective_volume(c.volume, c.expression, c.ducking)), c.expected)
            << c.volume << " " << c.expression << " " << c.ducking;
}

TEST(SoundPort, AValueSetWhileIdleIsKeptForTheNextPlay) {
    test::SoundRig rig;
    Sound sound;
    load(sound, "short");
    SoundPort port;
    port.SetVolume(50, 0);
    // Unlike the volume, ducking is not kept for later: had it been, the play below would start at
    // -1204.
    port.Duck(true);  // nothing plays: nothing to duck
    EXPECT_EQ(port.port(), nullptr);
    port.Play(sound, false);
    EXPECT_EQ(buffer_volume(port), -602);
    EXPECT_TRUE(port.IsPlaying());
    rig.tick();
    EXPECT_EQ(buffer_volume(port), -602);
}

TEST(SoundPort, DuckingHalvesAtOnceAndRecoversOverASecond) {
    test::SoundRig rig;
    Sound sound;
    load(sound, "short");
    SoundPort port;
    port.Play(sound, true);
    EXPECT_EQ(buffer_volume(port), 0);
    port.Duck(true);
    rig.ticks(1);
    EXPECT_EQ(buffer_volume(port), -602);
    port.Duck(false);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        rig.ticks(1);
        seen.push_back(buffer_volume(port));
    }
    // The ducking climbs from 50 to 100 in a second, 250 ms a tick: 62, 75, 87 and 100, fractions
    // cut.
    EXPECT_EQ(seen, (std::vector<int>{-415, -249, -120, 0, 0}));
}

TEST(SoundPort, FadeVoiceStepsWithTheTick) {
    test::SoundRig rig;
    SoundState& voice = SoundState::Channel(SoundState::voice);
    test::place(ogg_fixture("s20"), "voice", "v.ogg");
    SoundState::PlayVoice("v");
    rig.tick();
    ASSERT_TRUE(voice.IsPlaying());
    SoundState::FadeVoice();
    std::vector<int> seen;
    for (int i = 0; i <= 8; ++i) {
        if (i)
            rig.ticks(1);
        else
            rig.tick();
        seen.push_back(buffer_volume(voice));
    }
    // The fade lasts two seconds, so each tick takes off 12.5. The change is cut, not the result:
    // after one tick it is -12, which leaves 88 and -111. The steps after that are 75, 63, 50, 38,
    // 25, 13 and 0.
    EXPECT_EQ(seen, (std::vector<int>{0, -111, -249, -401, -602, -840, -1204, -1772, -10000}));
    EXPECT_TRUE(SoundState::IsPlayVoice()) << "a faded voice plays on silently";
}

TEST(SoundPort, AFailedPlayLeavesASilentPortAndStartsNoThread) {
    test::LogCapture log;
    test::SoundRig rig(platform::AudioKind::none);
    // Takes the thread out of manual mode, so the last check has a real start to rule out.
    set_sound_thread_manual(false);
    Sound sound;
    load(sound, "short");
    SoundPort port;
    EXPECT_THROW(port.Play(sound, false), std::logic_error);
    EXPECT_EQ(log.last(), "logical error: XSoundBuf::Create[47]");
    // The port object is already in place when creating its buffer fails, so the caller finds a
    // port that is silent, not a null pointer.
    EXPECT_NE(port.port(), nullptr);
    EXPECT_FALSE(port.IsPlaying());
    EXPECT_FALSE(sound_thread().IsRunning());
}

TEST(SoundPort, StaticOrStreamedByTheSizeOfThePcm) {
    test::SoundRig rig;
    struct Case {
        const char* fixture;
        bool streamed;
    };
    // "t1" is four bytes short of 2 MiB and stays static; "t4" is exactly 2 MiB and is streamed.
    const Case cases[] = {{"t1", false}, {"t2", true}, {"t3", false}, {"t4", true}};
    for (const Case& c : cases) {
        Sound sound;
        load(sound, c.fixture);
        SoundPort port;
        port.Play(sound, false);
        EXPECT_EQ(dynamic_cast<StreamPort*>(port.port()) != nullptr, c.streamed) << c.fixture;
        // A streamed start waits for the next tick.
        EXPECT_EQ(port.IsPlaying(), !c.streamed) << c.fixture;
        rig.tick();
        EXPECT_TRUE(port.IsPlaying()) << c.fixture;
    }
}

TEST(SoundPort, AnEmptySoundMakesAStaticPortWithoutABuffer) {
    test::SoundRig rig;
    for (const char* fixture : {"empty", "missing"}) {
        Sound sound;
        // "missing" is never loaded, so it stands for a sound without a source; "empty" has a
        // format but no samples. Both must play without raising.
        if (std::string(fixture) == "empty") load(sound, fixture);
        SoundPort port;
        port.Play(sound, true);
        ASSERT_NE(port.port(), nullptr) << fixture;
        EXPECT_EQ(port.port()->buffer.size(), 0u) << fixture;
        EXPECT_FALSE(port.IsPlaying()) << fixture;
    }
}

TEST(StreamPort, AOneShotIsHeardToItsEndThenStops) {
    test::SoundRig rig;
    const std::string ref = reference_pcm(ogg_fixture("s20"));
    Sound sound;
    load(sound, "s20");
    SoundPort port;
    port.Play(sound, false);
    rig.tick();
    uint32_t stopped_at = 0;
    // Limited to 23 seconds of ticks, so a port that never stops fails the test instead of hanging
    // it.
    for (int i = 0; i < 23 * 4 && !stopped_at; ++i) {
        rig.ticks(1);
        if (!port.IsPlaying()) stopped_at = rig.clock.tick();
    }
    // Brings the clock to 23 seconds wherever the loop stopped, so the capture takes in the
    // silence after the end.
    rig.advance(23000 - rig.clock.tick());
    const std::vector<int16_t> out = rig.take();
    const std::vector<int16_t> expected = test::to_samples(ref);
    ASSERT_GE(out.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + long(expected.size()), out.end(),
                            [](int16_t s) { return s == 0; }));
    // The cursor leaves the half holding the end at frame 917,504 (20,805 ms): the first
    // tick after that stops the ring.
    EXPECT_EQ(stopped_at, 21000u);
}

TEST(StreamPort, AFailingStreamFallsSilentAloneAndTheOthersGoOn) {
    test::SoundRig rig;
    test::LogCapture log;
    const std::string bytes = test::ogg_bytes("s20");
    Sound failing;
    test::RaisingStream* stub = test::load_raising(failing, bytes);
    SoundPort broken;
    broken.Play(failing, true);
    // Fails inside the first fill, on the sound thread.
    stub->arm(3);
    Sound good;
    load(good, "seam");
    SoundPort streaming;
    streaming.Play(good, true);
    Sound fading;
    load(fading, "short");
    SoundPort static_port;
    // Starts silent, so full volume four ticks later shows that the tick still reaches this port
    // after another one has failed.
    static_port.SetVolume2(0, 0);
    static_port.Play(fading, true);
    static_port.SetVolume2(100, 1000);
    rig.tick();
    EXPECT_FALSE(broken.IsPlaying());
    EXPECT_TRUE(streaming.IsPlaying());
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "FIO error: stub"), 1);
    rig.ticks(4);
    EXPECT_EQ(buffer_volume(static_port), 0);
    EXPECT_TRUE(streaming.IsPlaying());
    EXPECT_EQ(log.lines().size(), lines.size()) << "a failed port is never retried";
}

TEST(StreamPort, ARefillThatRaisesZeroesTheHalfAfterTheLastDecodedByte) {
    test::SoundRig rig;
    test::LogCapture log;
    const std::string ref = reference_pcm(ogg_fixture("s20"));
    const std::string bytes = test::ogg_bytes("s20");
    Sound sound;
    test::RaisingStream* stub = test::load_raising(sound, bytes);
    SoundPort port;
    port.Play(sound, false);
    rig.tick();  // the ring is filled: the next read of the file fails
    const uint64_t before = port.port()->sound.Decoded();
    // One refill is enough: the loop below ends as soon as the decoded count moves, and gives up
    // at 3,000 ms if it never does.
    stub->arm(1);
    while (port.port()->sound.Decoded() == before && rig.clock.tick() < 3000) rig.ticks(1);
    rig.advance(3000 - rig.clock.tick() + 1490);
    const std::vector<int16_t> out = rig.take();
    const std::vector<int16_t> expected = test::to_samples(ref);
    // Decoded() counts bytes, the capture 16-bit samples, hence the halving here and in the limits
    // below. The count must be past the full ring but short of one more half, which places the
    // failure inside the first refill.
    const size_t decoded = size_t(port.port()->sound.Decoded()) / 2;
    ASSERT_GT(decoded, StreamPort::kBufferBytes / 2);
    ASSERT_LT(decoded, StreamPort::kBufferBytes / 2 + StreamPort::kHalfBytes / 2);
    // The first half refilled holds what was decoded before the error, then zeros.
    const size_t half_end = (StreamPort::kBufferBytes + StreamPort::kHalfBytes) / 2;
    ASSERT_GE(out.size(), half_end);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(decoded), expected.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + long(decoded), out.begin() + long(half_end),
                            [](int16_t s) { return s == 0; }));
}

}  // namespace
