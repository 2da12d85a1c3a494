// Runs a command-line tool for the demo checks (pngcmp, savdump, wavseam, oggdec, xvfb-run):
// each argument passed as one word, whatever it holds.
#pragma once
#include <string>
#include <vector>

namespace test {

struct ToolResult {
    int status = -1;     // the exit status; -1 when the tool did not exit normally
    std::string output;  // stdout and stderr together
};

// NAME=VALUE words before the program are set in its environment, as a shell would.
ToolResult run_tool(const std::vector<std::string>& argv);

}  // namespace test
