#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/api/script_api_fixture.h"
#include "tests/sound/support/sound_fixtures.h"
#include "tests/sound/support/sound_rig.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SoundFunctions : public test::ScriptApi {
protected:
    SoundFunctions() {
        const auto ogg = test::ogg_fixture("short");
        test::place(ogg, "sound/bgm", "theme.ogg");
        test::place(ogg, "sound/se", "se_click.ogg");
        test::place(ogg, "voice", "v1.ogg");
    }
    ~SoundFunctions() override { run("StopMusic(); StopVoice();"); }

    test::SoundRig rig;
    test::FakeSoundHost& host = rig.host;
};

TEST_F(SoundFunctions, EachFunctionReachesItsChannelsResource) {
    run("PlayMusic(\"theme\"); PlayMusic(\"theme\", true, 50); sound(\"click\"); "
        "PlayVoice(\"v1\");");
    EXPECT_THAT(host.opened,
                ElementsAre("sound/bgm|theme", "sound/bgm|theme", "sound/se|se_click", "voice|v1"));
    EXPECT_TRUE(truth("IsPlayVoice()"));
    run("StopVoice();");
    EXPECT_FALSE(truth("IsPlayVoice()"));
}

TEST_F(SoundFunctions, NothingStartsWhileRestoring) {
    host.restore = true;
    run("PlayMusic(\"theme\"); PlayVoice(\"v1\"); sound(\"click\");");
    EXPECT_THAT(host.opened, IsEmpty());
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
    EXPECT_THAT(host.opened, IsEmpty());
}

}  // namespace
