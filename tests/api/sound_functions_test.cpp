#include <gtest/gtest.h>

#include "sound/sound_state.h"
#include "tests/api/script_api_fixture.h"

namespace {

class SoundFunctions : public test::ScriptApi {
protected:
    const std::string& music() { return SoundState::Channel(SoundState::bgm).name; }
};

TEST_F(SoundFunctions, MasksRefuseMissingAndMistypedArguments) {
    expect_errors({
        {"PlayMusic();", ""},
        {"PlayMusic(5);", ""},
        {"PlayMusic(\"theme\", 1);", ""},
        {"VolumeMusic(\"loud\");", ""},
        {"StopVoice(1);", ""},
        {"sound();", ""},
    });
    EXPECT_EQ(music(), "");
}

}  // namespace
