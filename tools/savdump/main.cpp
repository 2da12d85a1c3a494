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
    std::string scenario, data, reason;
    if (!vars_path.empty() && !tools::read_whole_file(vars_path, scenario, reason)) {
        std::fprintf(stderr, "savdump: %s: cannot read (%s)\n", vars_path.c_str(), reason.c_str());
        return misused;
    }
    if (!tools::read_whole_file(save_path, data, reason)) {
        std::fprintf(stderr, "savdump: %s: cannot read (%s)\n", save_path.c_str(), reason.c_str());
        return misused;
    }
    std::string text;
    const bool whole = savdump::describe(data, savdump::variable_names(scenario), text);
    std::fputs(text.c_str(), stdout);
    return whole ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return report_failures("savdump", [&] { return run(argc, argv); });
}
