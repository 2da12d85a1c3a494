// savdump [--vars SCENARIO] STATIC.sav
// Prints what "static.sav" holds: the global variables (those SCENARIO's ".var" lines name,
// and every other non-zero one) and the read history's runs. Exit 1 for damaged data, 2 for a
// wrong command line or an unreadable file.
#include <cstdio>
#include <string>

#include "tools/file_bytes.h"
#include "tools/report_failures.h"
#include "tools/savdump/static_dump.h"

namespace {

constexpr const char* usage_text = "usage: savdump [--vars SCENARIO] STATIC.sav\n";
constexpr int misused = 2;

int run(int argc, char** argv) {
    std::string vars_path, save_path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--vars" && i + 1 < argc) {
            vars_path = argv[++i];
        } else if (save_path.empty() && arg.rfind("--", 0) != 0) {
            save_path = arg;
        } else {
            save_path.clear();
            break;
        }
    }
    if (save_path.empty()) {
        std::fputs(usage_text, stderr);
        return misused;
    }
    std::string scenario, data;
    if (!vars_path.empty() && !tools::read_whole_file_or_say("savdump", vars_path, scenario))
        return misused;
    if (!tools::read_whole_file_or_say("savdump", save_path, data)) return misused;
    std::string text;
    const bool whole = savdump::describe(data, savdump::variable_names(scenario), text);
    std::fputs(text.c_str(), stdout);
    return whole ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return report_failures("savdump", [&] { return run(argc, argv); });
}
