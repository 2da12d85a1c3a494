// The checks' tool runner passes every argument through as one word, and leading settings as
// the tool's environment.
#include "tests/demo/run_tool.h"

#include <gtest/gtest.h>

namespace {

TEST(RunTool, EveryArgumentArrivesAsOneWord) {
    const std::vector<std::string> words = {
        "plain", "two words", "it's", "$HOME", "a;b|c", "", "-screen 0 1920x1200x24", "x=y"};
    std::vector<std::string> argv = {"printf", "[%s]\\n"};
    argv.insert(argv.end(), words.begin(), words.end());
    test::ToolResult r = test::run_tool(argv);
    EXPECT_EQ(r.status, 0);
    std::string expected;
    for (const std::string& word : words) expected += "[" + word + "]\n";
    EXPECT_EQ(r.output, expected);
}

TEST(RunTool, LeadingSettingsReachTheEnvironmentAndStatusesComeBack) {
    test::ToolResult r =
        test::run_tool({"DEMO_VALUE=a b 'c'", "sh", "-c", "printf %s \"$DEMO_VALUE\"; exit 7"});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.output, "a b 'c'");
}

}  // namespace
