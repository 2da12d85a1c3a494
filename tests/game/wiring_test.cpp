// The hosts the start-up list hands to the script embedding and the sound system answer from
// the game core.
#include <string>

#include "base/proxy_stream.h"
#include "game/game_main.h"
#include "game/resources.h"
#include "sound/sound_host.h"
#include "squirrel/embedding_host.h"
#include "tests/game/game_core_fixture.h"

namespace {

class Wiring : public test::GameCoreTest {};

// Both theme.ogg and a bare theme exist with different contents, so reading "ogg" back proves that
// the .ogg name wins. "cue.wav" has no .ogg beside it and is found under its own name, while "cue"
// fails because .wav is not tried as an extension.
TEST_F(Wiring, TheSoundHostOpensResourcesWithOggFirst) {
    Write("sound/bgm/theme.ogg", "ogg");
    Write("sound/bgm/theme", "bare");
    Write("sound/bgm/cue.wav", "wav");
    MountPacks();
    struct Case {
        const char* name;
        const char* content;  // nullptr: not found
    } cases[] = {
        {"theme", "ogg"}, {"cue.wav", "wav"}, {"cue", nullptr}, {"..\\theme.ogg", nullptr}};
    for (const Case& c : cases) {
        pack_in stream;
        bool found = sound_host().OpenResource(stream, "sound/bgm", c.name);
        ASSERT_EQ(found, c.content != nullptr) << c.name;
        // For a name that was not found there is no content to compare, and c.content is null.
        if (!found) continue;
        std::string bytes(stream.size(), '\0');
        stream.read(bytes.data(), uint32_t(bytes.size()));
        EXPECT_EQ(bytes, c.content) << c.name;
    }
}

TEST_F(Wiring, TheHostsFollowTheGameState) {
    RunScript("Config <- { VolBGM = 70 };");
    EXPECT_EQ(sound_host().GetConfig("VolBGM"), 70);
    EXPECT_EQ(sound_host().GetConfig("Missing"), 0);
    EXPECT_FALSE(sound_host().InRestore());
    EXPECT_FALSE(in_restore());
    GameMain::SwitchSkip();
    EXPECT_TRUE(sound_host().InSkip());
    // QuitGame comes last because both restore queries report true after it; the checks for false
    // above need the state before it.
    GameMain::QuitGame();
    EXPECT_TRUE(sound_host().InRestore());
    EXPECT_TRUE(in_restore());
}

TEST_F(Wiring, SystemTextComesFromTheSystemFolder) {
    Write("system/boot.txt", "x <- 1;");
    MountPacks();
    // The old value shows that a successful read replaces the string: appending would give "oldx
    // <- 1;".
    std::string text = "old";
    EXPECT_TRUE(read_system_text("boot", text));
    EXPECT_EQ(text, "x <- 1;");
    EXPECT_FALSE(read_system_text("missing", text));
}

}  // namespace
