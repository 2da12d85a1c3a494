/*
 * Runs short scripts against the global script functions and checks their results, the bytes they
 * write and the errors they raise. Each test works in a temporary folder of its own, so a relative
 * name such as v.bin lands there. Values come back through number, text and truth, while refused
 * calls are read through error_of and expect_errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "squirrel/com_sq.h"
#include "tests/api/script_api_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

class SystemFunctions : public test::ScriptApi {
protected:
    SystemFunctions() : in_dir(dir.path()) {}

    // Must stay declared before in_dir, whose initializer takes the path of this folder.
    test::TempDir dir;
    test::ScopedCurrentDir in_dir;
};

TEST_F(SystemFunctions, Str2numParsesLikeStrtolBaseZeroAndSaturates) {
    // Base zero reads a leading 0 as octal: "010" is 8, while "08" stops at the 8 and gives 0.
    // Values beyond 32 bits stop at the int limits instead of wrapping.
    const std::pair<const char*, int> cases[] = {
        {"0x1F", 31},
        {"010", 8},
        {"12ab", 12},
        {"", 0},
        {"  -7", -7},
        {"08", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"-0x10", -16},
        {"+5", 5},
        {"abc", 0},
    };
    for (const auto& [input, value] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(number(std::string("str2num(\"") + input + "\")"), value);
    }
    EXPECT_TRUE(test::refused_by_parameter_check(error_of("str2num(5);")));
}

TEST_F(SystemFunctions, EventCodesAreConstantsInTheirOrder) {
    EXPECT_EQ(number("ID_OK"), 0xFF01);
    EXPECT_EQ(number("getconsttable().ID_FUNC"), 0xFF20);
    // In hex: 0xF000, 0xFF09, 0xFF0A, 0xFF11, 0xFF14 and 0xFF1C.
    EXPECT_EQ(text("getconsttable().ID_USER + \" \" + ID_DOWN + \" \" + ID_NEXT + \" \" + ID_LOAD"
                   " + \" \" + ID_ESAVE + \" \" + ID_HIDE"),
              "61440 65289 65290 65297 65300 65308");
    // The length test comes first because slice(0, 3) raises an error on a shorter key.
    run("n <- 0; foreach (k, x in getconsttable()) if (k.len() > 3 && k.slice(0, 3) == \"ID_\") "
        "n++;");
    EXPECT_EQ(number("n"), 30);
}

TEST_F(SystemFunctions, SleepNeverWaitsForANegativeTime) {
    test::FakeClock clock(100);
    run("t <- Timer(); Sleep(-1); Sleep(-2147483647);");
    // Zero means that neither call moved the fake clock, not even the one near the lower int
    // limit.
    EXPECT_EQ(number("t.Get()"), 0);
}

TEST_F(SystemFunctions, SaveAndLoadValuesAtTheFilesPosition) {
    // Setting f to null drops the last reference to the file, which closes it before the bytes are
    // read back.
    run("local f = file(\"v.bin\", \"wb\"); Save(f, 5); Save(f, {s = Sprite()}); f = null;");
    EXPECT_THAT(dir.read("v.bin"),
                test::BytesAre(test::from_hex("02 00 00 05 05 00 00 00 20 00 00 0A 01 00 00 00 "
                                              "10 00 00 08 01 73 00 80 00 0A")));
    run("local f = file(\"v.bin\", \"rb\"); a <- Load(f); b <- Load(f); c <- Load(f);");
    // The Sprite is not restored: its key stays, with null as the value. The third Load finds
    // nothing left and also gives null.
    EXPECT_TRUE(truth("a == 5 && (\"s\" in b) && b.s == null && c == null"));
    expect_errors({
        {"Save(5, 1);", ""},
        {"Save(Sprite(), 1);", "not a file"},
        {"Load(Timer());", "not a file"},
        {"Save(file(\"w.bin\", \"wb\"));", ""},
    });
}

TEST_F(SystemFunctions, ScriptNameAndPageReportTheLastScriptCommand) {
    CurrentScriptName = "part2";
    CurrentScriptPage = 3;
    EXPECT_EQ(text("ScriptName() + \" \" + ScriptPage()"), "part2 3");
    // These are globals of the process, so they are put back for the tests that follow.
    CurrentScriptName.clear();
    CurrentScriptPage = 0;
}

TEST_F(SystemFunctions, PrintWritesOneDebuggerLineCutAt2047Bytes) {
    test::LogCapture log;
    run("print(\"hello\"); local s = \"\"; for (local i = 0; i < 5000; i++) s += \"a\"; print(s);");
    ASSERT_THAT(log.lines(), SizeIs(2));
    EXPECT_EQ(log.lines()[0], "hello");
    EXPECT_EQ(log.lines()[1], std::string(2047, 'a'));
}

}  // namespace
