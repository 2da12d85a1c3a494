/*
 * Checks how the native side reads and writes script settings and calls script string functions,
 * above all when the script lacks something or fails. Each test defines script globals with run(),
 * calls the SQ_ functions directly, then compares results, log lines and script state. The
 * Squirrel stack height is compared around many of the calls, because a value left behind would
 * pile up over a long run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/api/script_api_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

using ConfigHooks = test::ScriptApi;

// With the whole API bound, "Screen" in the root table is the script class: a missing Config
// must not make the settings fall through to it, nor to the root slot "Effect".
TEST_F(ConfigHooks, SettingsLiveInConfigOnlyBesideTheScriptClasses) {
    run("Config <- { Effect = 1.9, Screen = true, VolBGM = 80 }; Effect <- 5; saves <- 0;"
        "function SaveConfig() { ::saves++; }");
    struct Case {
        const char* key;
        int value;  // -1: SetConfig(key, 2) instead of a read
        size_t log_lines;
        int saves;
    };
    // The rows run in order on one script state, and saves is a running total. Effect 1.9 is cut
    // to 1, and the boolean Screen reads as 0. The absent Movie reads as 0 with one log line.
    // Writing the absent VolSE logs a line and adds no slot, yet SaveConfig still runs, taking
    // saves from 1 to 2.
    const Case cases[] = {
        {"Effect", 1, 0, 0}, {"Screen", 0, 0, 0},  {"VolBGM", 80, 0, 0},
        {"Movie", 0, 1, 0},  {"Screen", -1, 0, 1}, {"VolSE", -1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        test::LogCapture log;
        const SQInteger top = sq_gettop(v());
        if (c.value >= 0)
            EXPECT_EQ(SQ_::GetConfig(c.key), c.value);
        else
            SQ_::SetConfig(c.key, 2);
        EXPECT_EQ(sq_gettop(v()), top);
        EXPECT_EQ(log.lines().size(), c.log_lines);
        EXPECT_EQ(number("saves"), c.saves);
    }
    EXPECT_EQ(number("Config.Screen"), 2);
    EXPECT_FALSE(truth("\"VolSE\" in Config"));

    run("delete ::Config;");
    test::LogCapture log;
    const SQInteger top = sq_gettop(v());
    // The root slot Effect still holds 5, so a 0 here shows that the lookup did not fall back to
    // the root table.
    EXPECT_EQ(SQ_::GetConfig("Effect"), 0);
    SQ_::SetConfig("Screen", 1);
    EXPECT_EQ(sq_gettop(v()), top);
    EXPECT_EQ(text("typeof Screen"), "class");
    // SaveConfig runs even though there was no Config to write to.
    EXPECT_EQ(number("saves"), 3);
    EXPECT_THAT(log.lines(),
                ElementsAre(StartsWith("Veltra::Find: "), StartsWith("Veltra::Find: ")));
    // A Config that exists but is not a table must also read as 0.
    run("Config <- [1, 2];");
    EXPECT_EQ(SQ_::GetConfig("Effect"), 0);
}

TEST_F(ConfigHooks, SettingsAreNoneOnceTheRunHasEnded) {
    // The throwing SaveConfig would leave a log line if it were still called after close().
    run("Config <- { VolBGM = 80 }; function SaveConfig() { throw \"unreached\"; }");
    close();
    test::LogCapture log;
    EXPECT_EQ(SQ_::GetConfig("VolBGM"), 0);
    SQ_::SetConfig("VolBGM", 1);
    std::string result;
    SQ_::CallStringFunction(result, "SaveConfig", "kept");
    // With no script running, the caller gets its own text back.
    EXPECT_EQ(result, "kept");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ConfigHooks, StringFunctionsGiveTheTextBackWhenTheScriptFails) {
    // Only the four signature bytes of a PSD, so loading it fails inside the script call.
    Write("system/damaged.psd", "8BPS");
    run("function ImageHook(w) { return w == \"bg\" ? \"bg01 x=10\" : null; }"
        "function Five(w) { return 5; } function T(w) { throw \"no\"; }"
        "function Picture(w) { Images(\"damaged\"); return \"unreached\"; }");
    struct Case {
        const char* function;
        const char* text;
        const char* result;
        size_t log_lines;
    };
    // Two outcomes are kept apart: a function that returns something other than a string gives an
    // empty result, while one that throws or does not exist gives the input text back. The input
    // "a" differs from both the empty string and "unreached", so the rows cannot be confused.
    const Case cases[] = {
        {"ImageHook", "bg", "bg01 x=10", 0},
        {"ImageHook", "other", "", 0},
        {"Five", "a", "", 0},
        {"T", "a", "a", 2},
        {"Undefined", "a", "a", 1},
        {"Picture", "a", "a", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.text);
        test::LogCapture log;
        const SQInteger top = sq_gettop(v());
        std::string result;
        SQ_::CallStringFunction(result, c.function, c.text);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(log.lines().size(), c.log_lines);
        EXPECT_EQ(sq_gettop(v()), top);
    }
    // Run once more to see what is logged, not just how much: the second line must name the
    // damaged file.
    test::LogCapture log;
    std::string result;
    SQ_::CallStringFunction(result, "Picture", "a");
    EXPECT_THAT(log.lines(), ElementsAre(::testing::_, StartsWith("load error: damaged.psd")));
}

}  // namespace
