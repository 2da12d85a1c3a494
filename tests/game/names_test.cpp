// "def" and "var": constants and variable names, placed directly and through compiled files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_core.h"
#include "game/game_script.h"
#include "tests/game/saves_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"
#include "tests/support/text.h"

namespace {

using Names = std::vector<std::string>;

// The index VarID finds, or -1 for an unknown name; real indices start at 0, so the two cannot be
// confused.
int32_t index_of(GameScriptI& host, const std::string& name) {
    int32_t index = -1;
    return host.VarID(name, index) ? index : -1;
}

// Each step runs on the same host after the ones before it.
struct Step {
    enum Kind { def, var } kind;
    std::string word;  // the constant's name, or the address
    Names names;       // the names to place
    int32_t value;     // the constant's value
    std::string error;
};

TEST(Place, AddressesRangesAndConflicts) {
    test::LogCapture log;
    GameScriptI host;
    // The order matters. The first step needs slots 999 and 1000 and is refused before anything is
    // placed, which is why "last" can then take G999. The third puts "a" at 998 and fails on "b"
    // because 999 is taken. An empty list may start at 1000, one past the end, but not at 1001.
    const Step steps[] = {
        {Step::var, "G999", {"a", "b"}, 0, "配置アドレスが範囲外"},
        {Step::var, "G999", {"last"}, 0, ""},
        {Step::var, "G998", {"a", "b"}, 0, "指定アドレスには「last」が配置済み"},
        {Step::var, "G0", {}, 0, ""},
        {Step::var, "G1000", {}, 0, ""},
        {Step::var, "G1001", {}, 0, "配置アドレスが範囲外"},
        {Step::var, "G-1", {"n"}, 0, "配置アドレスが範囲外"},
        {Step::var, "G2147483647", {"n"}, 0, "配置アドレスが範囲外"},
        {Step::var, "G99999999999", {"n"}, 0, "アドレス表記が不正"},
        {Step::var, "g0", {"n"}, 0, "アドレス表記が不正"},
        {Step::var, "G", {"n"}, 0, "アドレス表記が不正"},
        {Step::var, "GF", {"n"}, 0, "アドレス表記が不正"},
        {Step::var, "Gx", {"n"}, 0, "アドレス表記が不正"},
        {Step::var, "G3x", {"n"}, 0, "アドレス表記が不正"},
        {Step::var, "Lf3", {"n"}, 0, "アドレス表記が不正"},
        {Step::var, "X3", {"n"}, 0, "アドレス表記が不正"},
        {Step::var, "", {"n"}, 0, "アドレス表記が不正"},
        {Step::var, "G+3", {"three"}, 0, ""},
        {Step::var, "G5", {"five"}, 0, ""},
        {Step::var, "G5", {"five"}, 0, ""},
        {Step::var, "G6", {"five"}, 0, "「five」は定義済みの識別子"},
        {Step::var, "G5", {"other"}, 0, "指定アドレスには「five」が配置済み"},
        {Step::def, "K", {}, 7, ""},
        {Step::var, "L0", {"K"}, 0, "「K」は定義済みの識別子"},
        // A value and a flag may share a name; so may a flag and a constant defined later.
        {Step::var, "GF5", {"five"}, 0, ""},
        {Step::var, "LF7", {"flag"}, 0, ""},
        {Step::def, "flag", {}, 1, ""},
        {Step::def, "five", {}, 1, "「five」は定義済みの識別子"},
        {Step::def, "K", {}, 7, ""},
        {Step::def, "K", {}, 8, "「K」は定義済みの識別子"},
        // Names before the failing one stay placed.
        {Step::var, "L10", {"kept", "K"}, 0, "「K」は定義済みの識別子"},
    };
    for (const Step& step : steps) {
        std::string error = test::raised_message([&] {
            if (step.kind == Step::def)
                host.Define(step.word, step.value);
            else
                host.Place(step.word, step.names);
        });
        // Both sides are converted so that a failure prints readable text.
        EXPECT_EQ(test::cp932_to_utf8(error), test::cp932_to_utf8(step.error)) << step.word;
        // Checked only for failing steps, as after a success the last log line may still be that
        // of an earlier step.
        if (!step.error.empty()) {
            EXPECT_EQ(log.last(), step.error) << step.word;
        }
    }

    struct Placed {
        std::string name;
        int32_t index;
    };
    // Values are looked up by bare name, global flags with "@" and local flags with "$". GF5 is
    // 1000 + 5, LF7 is 3000 + 7 and L10 is 2000 + 10. "b" and "n" belong to refused placements,
    // and "flag" without its prefix names only a constant.
    for (const Placed& placed : {
             Placed{"last", 999},
             Placed{"a", 998},
             Placed{"b", -1},
             Placed{"three", 3},
             Placed{"five", 5},
             Placed{"@five", 1005},
             Placed{"$flag", 3007},
             Placed{"kept", 2010},
             Placed{"n", -1},
             Placed{"$five", -1},
             Placed{"flag", -1},
         })
        EXPECT_EQ(index_of(host, placed.name), placed.index) << placed.name;
}

// G starts at 0, GF at 1000, L at 2000 and LF at 3000, so LF999 is index 3999, and names in one
// list take consecutive slots.
TEST(Place, EachNotationStartsItsBlock) {
    test::LogCapture log;
    GameScriptI host;
    host.Place("G0", {"g"});
    host.Place("GF10", {"gf1", "gf2"});
    host.Place("L5", {"l"});
    host.Place("LF999", {"lf"});
    host.Place("G7", {"表"});  // 95 5C: the trail byte is part of the name
    struct Case {
        std::string name;
        int32_t index;
    };
    // The last two cases swap the prefixes: a flag is not found as a value, nor a value as a flag.
    for (const Case& c : {Case{"g", 0}, Case{"@gf1", 1010}, Case{"@gf2", 1011}, Case{"l", 2005},
                          Case{"$lf", 3999}, Case{"表", 7}, Case{"gf1", -1}, Case{"@g", -1}})
        EXPECT_EQ(index_of(host, c.name), c.index) << test::cp932_to_utf8(c.name);
}

TEST(DefAndVar, CompiledLinesDefineForLaterLinesAndFiles) {
    test::LogCapture log;
    test::GameFolder folder;
    // Numbers beyond 32 bits are clamped to the nearest limit, "12abc" is read up to its first
    // letter as 12, and a constant without a value is 0, so ONLY + 4 gives 4.
    folder.write("script/start.txt",
                 ".def BIG 3000000000\n"
                 ".def NEG -3000000000\n"
                 ".def X 12abc\n"
                 ".def ONLY\n"
                 ".def\n"
                 ".var G0 big neg x only\n"
                 ".var LF2 seen\n"
                 "?big = BIG\n"
                 "?neg = NEG\n"
                 "?x = X\n"
                 "?only = ONLY + 4\n"
                 ".call later\n");
    // Works only if names from the first file are known here: 2147483647 - 2147483640 is 7, which
    // lands in LF2, index 3002. The flag slot keeps the 7 whole.
    folder.write("script/later.txt", "?$seen = big - 2147483640\n");
    GameScriptI& host = game_script();
    // Load compiles the file; the loop then steps until no instance is left, which includes the
    // file reached by .call.
    host.Load("start");
    while (!host.instances().empty()) host.Step();
    // Starts at -1, so that the 0 below has to come from FindConst.
    int32_t empty = -1;
    EXPECT_TRUE(host.FindConst("", empty));
    EXPECT_EQ(empty, 0);
    struct Case {
        uint32_t index;
        int32_t value;
    };
    for (const Case& c :
         {Case{0, 2147483647}, Case{1, INT32_MIN}, Case{2, 12}, Case{3, 4}, Case{3002, 7}})
        EXPECT_EQ(host.GetVar(c.index), c.value) << c.index;
}

TEST(DefAndVar, AConflictIsACompileErrorOfTheFile) {
    test::LogCapture log;
    test::GameFolder folder;
    folder.write("script/start.txt", ".var G0 a\n.var G1 a\n");
    EXPECT_THROW(game_script().Load("start"), std::runtime_error);
    std::vector<std::string> lines = log.lines();
    // Stops here if the log is too short, since size() - 2 would wrap around.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "「a」は定義済みの識別子");
    // The cause is logged first and the place after it; the number in brackets is the line,
    // counted from 1.
    EXPECT_EQ(lines.back(), "compile error: start[2]");
}

}  // namespace
