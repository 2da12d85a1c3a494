#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/api/script_api_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

using ConfigHooks = test::ScriptApi;

TEST_F(ConfigHooks, StringFunctionsGiveTheTextBackWhenTheScriptFails) {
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
    test::LogCapture log;
    std::string result;
    SQ_::CallStringFunction(result, "Picture", "a");
    EXPECT_THAT(log.lines(), ElementsAre(::testing::_, StartsWith("load error: damaged.psd")));
}

}  // namespace
