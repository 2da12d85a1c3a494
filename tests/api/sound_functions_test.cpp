/*
 * Plays short Ogg files through the script functions and asks the SoundState channels, or the
 * script itself, whether something is playing. SetUp needs the window before any sound starts, and
 * TearDown stops music and voice while the VM is still there to run the script.
 */
#include <gtest/gtest.h>

#include "sound/sound_state.h"
#include "tests/api/script_api_fixture.h"
#include "tests/sound/support/sound_fixtures.h"

namespace {

class SoundFunctions : public test::ScriptApi {
protected:
    void SetUp() override {
        test::ScriptApi::SetUp();
        OpenWindow();  // the window owns the sound device
        const std::string ogg = test::ogg_bytes("short");
        // Scripts use the bare names: "theme", "v1", and "click" for se_click.ogg.
        for (const char* file : {"sound/bgm/theme.ogg", "sound/se/se_click.ogg", "voice/v1.ogg"})
            Write(file, ogg);
    }
    void TearDown() override {
        run("StopMusic(); StopVoice();");
        test::ScriptApi::TearDown();
    }
    static bool playing(int channel) { return SoundState::Channel(channel).IsPlaying(); }
    const std::string& music() { return SoundState::Channel(SoundState::bgm).name; }
};

TEST_F(SoundFunctions, MusicAndSystemSoundsReachTheirChannels) {
    run("PlayMusic(\"theme\", true, 50); sound(\"click\");");
    EXPECT_TRUE(playing(SoundState::bgm));
    EXPECT_TRUE(playing(SoundState::system));
    run("StopMusic();");
    EXPECT_FALSE(playing(SoundState::bgm));
    // A missing file is no script error, as run() would fail on one; the channel just stays
    // silent.
    run("PlayMusic(\"missing\");");
    EXPECT_FALSE(playing(SoundState::bgm));
}

TEST_F(SoundFunctions, VoicePlaysUntilStopped) {
    run("PlayVoice(\"v1\");");
    EXPECT_TRUE(truth("IsPlayVoice()"));
    run("StopVoice();");
    EXPECT_FALSE(truth("IsPlayVoice()"));
}

TEST_F(SoundFunctions, MasksRefuseMissingAndMistypedArguments) {
    expect_errors({
        {"PlayMusic();", ""},
        {"PlayMusic(5);", ""},
        {"PlayMusic(\"theme\", 1);", ""},
        {"VolumeMusic(\"loud\");", ""},
        {"StopVoice(1);", ""},
        {"sound();", ""},
    });
    // An empty name shows that even the call naming "theme" never reached the music channel.
    EXPECT_EQ(music(), "");
}

}  // namespace
