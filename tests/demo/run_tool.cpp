/*
 * Turns a list of words into one shell command, runs it with popen and returns its combined output
 * and exit status. Arguments and setting values go through shell_word, so the shell expands
 * nothing in them. The pipe is read to its end before pclose collects the status.
 */
#include "tests/demo/run_tool.h"

#include <sys/wait.h>

#include <cstdio>

namespace test {
namespace {

std::string shell_word(const std::string& word) {
    std::string out = "'";
    // A quote inside a word closes the string, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

ToolResult run_tool(const std::vector<std::string>& argv) {
    std::string command;
    bool program_seen = false;
    for (const std::string& word : argv) {
        // The environment words stay unquoted up to their "=", so the shell takes them as
        // settings; the value itself is still one word.
        const size_t equals = word.find('=');
        const bool setting =
            !program_seen && equals != std::string::npos &&
            word.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") == equals;
        if (setting)
            command += word.substr(0, equals + 1) + shell_word(word.substr(equals + 1)) + " ";
        else
            command += shell_word(word) + " ";
        // Once the program word has passed, a word such as x=y is an ordinary argument and is
        // quoted whole.
        program_seen |= !setting;
    }
    command += "2>&1";
    ToolResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace test
