// "system" lines of a scenario read their files through the game's resources as the program
// wires them: loose files and packs, "txt" by default, a missing file told from an empty one.
#include <algorithm>
#include <string>
#include <vector>

#include "game/game_main.h"
#include "game/resources.h"
#include "pack_key.h"
#include "tests/game/game_core_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/pack/pack_writer.h"

namespace {

class EmbeddingWiring : public test::GameCoreTest {};

TEST_F(EmbeddingWiring, SystemFilesComeFromTheGameResources) {
    const std::string not_found = "SystemCommand::Compile: run[1] boot: not found";
    struct Case {
        const char* name;
        const char* loose;   // G/system/<file>, nullptr for none
        const char* packed;  // system/boot.txt in a pack beside the program, nullptr for none
        int seen;
        bool logs_missing;
    } cases[] = {
        {"a loose file", "seen <- 1;", nullptr, 1, false},
        {"an empty file", "", nullptr, 0, false},
        {"a packed file", nullptr, "seen <- 2;", 2, false},
        {"a pack over a loose file", "seen <- 1;", "seen <- 2;", 2, false},
        {"no file", nullptr, nullptr, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(game());
        if (c.loose) Write("system/boot.txt", c.loose);
        if (c.packed)
            Write("a.dat", pack_build(ruvima_pack_key, 1, {{"system", {{"boot.txt", c.packed}}}}));
        Write("script/run.txt", ".system boot\n");
        Restart();
        RunScript("seen <- 0;");
        MountPacks();
        test::LogCapture log;
        GameMain::ScriptEval("run");
        EXPECT_EQ(ScriptNumber("seen"), c.seen);
        const auto lines = log.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), not_found), c.logs_missing ? 1 : 0);
    }
}

}  // namespace
