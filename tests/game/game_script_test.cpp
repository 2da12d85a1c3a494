// The scenario host: reading scenario files, variables by index and by name, constants, and the
// colour names.
#include "game/game_script.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/buffer.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "game/resources.h"
#include "tests/game/game_core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"

namespace {

class GameScript : public test::GameCoreTest {
protected:
    // The base set-up has to come first, since the game's services exist only after the start-up
    // list has run. Files that the tests write after mounting are still found.
    void SetUp() override {
        GameCoreTest::SetUp();
        MountPacks();
    }
};

std::string buffer_text(const Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size());
}

TEST_F(GameScript, ReadFilePrefersBinThenTxtAndEndsWithAZeroByte) {
    Write("script/both.bin", "B");
    Write("script/both.txt", "T");
    Write("script/text.txt", "abc");
    Write("script/empty.txt", "");
    Write("script/bare", "N");
    Write("script/named.txt.bin", "wrong");
    Write("script/named.txt", "right");
    // "both" shows .bin winning over .txt, and "bare" a file found with no extension at all.
    // "named.txt" already has its extension, so the decoy "named.txt.bin" must not be picked. The
    // lengths are spelled out to keep the zero byte that ReadFile appends, which is all that an
    // empty file yields.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"both", std::string("B\0", 2)},          {"text", std::string("abc\0", 4)},
        {"empty", std::string("\0", 1)},          {"bare", std::string("N\0", 2)},
        {"named.txt", std::string("right\0", 6)},
    };
    for (const Case& c : cases) {
        Buffer buffer;
        game_script().ReadFile(c.name, buffer);
        EXPECT_EQ(buffer_text(buffer), c.bytes) << c.name;
    }
}

TEST_F(GameScript, ReadFileOfAMissingFileRaisesLoadError) {
    Buffer buffer;
    EXPECT_EQ(test::raised_and_logged([&] { game_script().ReadFile("nothere", buffer); }),
              "ロードエラー");
}

// An entry of 0xFFFFFFFF bytes has no room for its terminating zero in a 32-bit size.
TEST_F(GameScript, AFileTooLargeForItsTerminatorIsNotLoaded) {
    Write("script/huge.txt", "");
    std::error_code error;
    // Growing the file this way needs no 4 GiB of disk where sparse files are supported; elsewhere
    // the test is skipped. One byte more than 0xFFFFFFFF wraps to 0 in 32 bits.
    std::filesystem::resize_file(game() / "script/huge.txt", 0xFFFFFFFFull, error);
    if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
    Buffer buffer;
    EXPECT_THROW(game_script().ReadFile("huge", buffer), std::runtime_error);
    std::string text = "kept";
    // The same file is reported by a false result here instead of an exception, and the caller's
    // text stays as it was.
    EXPECT_FALSE(LoadTextResource(text, "script", "huge"));
    EXPECT_EQ(text, "kept");
}

TEST_F(GameScript, VariablesOutsideTheFourBlocksAreIgnored) {
    GameScriptI& script = game_script();
    // The valid indexes are 0 to 3999, and 3999 is written first to show that the last one works.
    // 0xFFFFFFFF is what -1 becomes as an unsigned index; reading outside the range gives 0.
    script.SetVar(3999, 7);
    auto before = script.variables();
    script.SetVar(4000, 5);
    script.SetVar(0xFFFFFFFF, 5);
    EXPECT_EQ(script.variables(), before);
    EXPECT_EQ(script.GetVar(3999), 7);
    EXPECT_EQ(script.GetVar(4000), 0);
    EXPECT_EQ(script.GetVar(0xFFFFFFFF), 0);
}

TEST_F(GameScript, ClearLocalsZeroesOnlyTheLocalBlocks) {
    GameScriptI& script = game_script();
    // These are the edges of the ranges: 0 to 1999 is global and survives, while 2000 to 2999
    // (local values) and 3000 to 3999 (local flags) are cleared.
    for (uint32_t index : {0u, 1999u, 2000u, 2999u, 3000u, 3999u}) script.SetVar(index, 9);
    GameMain::ScriptReset();
    EXPECT_EQ(script.GetVar(0), 9);
    EXPECT_EQ(script.GetVar(1999), 9);
    for (uint32_t index : {2000u, 2999u, 3000u, 3999u}) EXPECT_EQ(script.GetVar(index), 0);
}

TEST_F(GameScript, UnknownNamesAreLoggedAsWritten) {
    test::LogCapture log;
    struct Case {
        const char* name;
    } cases[] = {{"$"}, {"@"}, {"x"}, {"$x"}, {"@x"}, {"表x"}};
    // A prefix with nothing after it is only an unknown name, whereas a wholly empty name raises.
    // The first character of the last name ends in the byte 5C, a backslash in ASCII, and must
    // still be logged whole.
    for (const Case& c : cases) {
        int32_t index = 77;
        EXPECT_FALSE(game_script().VarID(c.name, index)) << c.name;
        // A failed lookup leaves the caller's index alone.
        EXPECT_EQ(index, 77);
        EXPECT_EQ(log.last(), std::string("「") + c.name + "」は未定義の識別子");
    }
}

TEST_F(GameScript, AnEmptyNameIsARuntimeError) {
    test::LogCapture log;
    int32_t index = 0;
    EXPECT_EQ(test::raised_and_logged([&] { game_script().VarID("", index); }),
              "runtime error: GameScriptI::VarID[389]");
    int value = 0;
    // Both calls let the error through; for a name that is merely unknown they return false.
    EXPECT_THROW(GameMain::SetVarByName("", 1), std::runtime_error);
    EXPECT_THROW(GameMain::GetVarByName("", value), std::runtime_error);
    // A constant of the empty name is found before any variable is looked for.
    game_script().Define("", 4);
    EXPECT_TRUE(GameMain::GetVarByName("", value));
    EXPECT_EQ(value, 4);
}

TEST_F(GameScript, ConstantsAreReadByNameButNeverWritten) {
    test::LogCapture log;
    game_script().Define("LIMIT", 12);
    game_script().Define("表", -3);  // 95 5C: the trail byte is no separator
    struct Case {
        const char* name;
        int value;
    } cases[] = {{"LIMIT", 12}, {"表", -3}};
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_TRUE(GameMain::GetVarByName(c.name, value));
        EXPECT_EQ(value, c.value);
        // Clearing first makes sure that the message read below comes from this write.
        log.clear();
        // Writing looks among the variables only, so a constant is reported as an undefined
        // identifier. The read that follows shows that its value did not change.
        EXPECT_FALSE(GameMain::SetVarByName(c.name, 1));
        EXPECT_EQ(log.last(), std::string("「") + c.name + "」は未定義の識別子");
        EXPECT_TRUE(GameMain::GetVarByName(c.name, value));
        EXPECT_EQ(value, c.value);
    }
    int untouched = 5;
    EXPECT_FALSE(GameMain::GetVarByName("nothing", untouched));
    EXPECT_EQ(untouched, 5);
}

// Each prefix looks in its own map only: a value, a global flag ("@") and a local flag ("$") of
// one name are three different variables.
TEST_F(GameScript, PrefixesChooseTheMapOfTheName) {
    test::LogCapture log;
    GameScriptI& script = game_script();
    // Place gives the names consecutive indexes from the one stated. G5 puts "value" at 5 and
    // "shared" at 6; GF7 counts from 1000, giving 1007 and 1008; LF9 counts from 3000, giving 3009
    // and 3010.
    script.Place("G5", {"value", "shared"});
    script.Place("GF7", {"global", "shared"});
    script.Place("LF9", {"local", "shared"});
    struct Case {
        const char* name;
        int32_t index;  // -1: not found
    } cases[] = {
        {"value", 5},     {"shared", 6},     {"@global", 1007}, {"@shared", 1008},
        {"$local", 3009}, {"$shared", 3010}, {"@value", -1},    {"$value", -1},
        {"global", -1},   {"local", -1},     {"$global", -1},   {"@local", -1},
    };
    for (const Case& c : cases) {
        int32_t index = -1;
        EXPECT_EQ(script.VarID(c.name, index), c.index >= 0) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST_F(GameScript, VariablesAreReadAndWrittenByName) {
    GameScriptI& script = game_script();
    // L0 is index 2000 and GF0 is index 1000. A local value is found by its bare name, just like a
    // global one; only flags need a prefix.
    script.Place("L0", {"x"});
    script.Place("GF0", {"seen"});
    EXPECT_TRUE(GameMain::SetVarByName("x", 42));
    EXPECT_TRUE(GameMain::SetVarByName("@seen", 1));
    EXPECT_EQ(script.GetVar(2000), 42);
    EXPECT_EQ(script.GetVar(1000), 1);
    int value = 0;
    EXPECT_TRUE(GameMain::GetVarByName("x", value));
    EXPECT_EQ(value, 42);
}

TEST_F(GameScript, AccessFlagSetsTheLocalAndTheGlobalFlagOfTheName) {
    GameScriptI& script = game_script();
    // One name stands for a value at 1, a global flag at 1002 and a local flag at 3003. AccessFlag
    // sets the two flags and leaves the value alone, and the neighbour "other" at 3004 stays 0.
    script.Place("G1", {"bgm01"});
    script.Place("GF2", {"bgm01"});
    script.Place("LF3", {"bgm01", "other"});
    GameMain::AccessFlag("bgm01");
    // A name that has no flag is passed over without an error.
    GameMain::AccessFlag("nothing");
    EXPECT_EQ(script.GetVar(1), 0);
    EXPECT_EQ(script.GetVar(1002), 1);
    EXPECT_EQ(script.GetVar(3003), 1);
    EXPECT_EQ(script.GetVar(3004), 0);
}

TEST(ColorByName, ComparesTheBytesExactly) {
    // The table below relies on the literals being Shift_JIS; this stops the test early if they
    // were compiled otherwise.
    ASSERT_EQ(std::string("白"), "\x94\x92");
    struct Case {
        const char* name;
        bool found;
        int rgb;
    } cases[] = {
        {"white", true, 0xFFFFFF}, {"白", true, 0xFFFFFF}, {"赤", true, 0xFF0000},
        {"青", true, 0x0000FF},    {"黄", true, 0xFFFF00}, {"緑", true, 0x00FF00},
        {"紫", true, 0xFF00FF},    {"水", true, 0x00FFFF}, {"White", false, -1},
        {"WHITE", false, -1},      {"white ", false, -1},  {"", false, -1},
    };
    for (const Case& c : cases) {
        // Stays -1 when the name is not found, as the last four rows expect. Letter case and a
        // trailing space both count as differences.
        int rgb = -1;
        EXPECT_EQ(ColorByName(c.name, rgb), c.found) << c.name;
        EXPECT_EQ(rgb, c.rgb) << c.name;
    }
}

}  // namespace
