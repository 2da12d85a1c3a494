// "data" and "ini": word and key tables from text files of the folder "system". A missing
// file gives an empty table; lines whose first character is ';' are comments.
#include <string>
#include <vector>

#include "api/global_functions.h"
#include "api/script_args.h"
#include "base/strings.h"
#include "game/resources.h"
#include "squirrel/veltra.h"

namespace {

// The trimmed lines of the file that are not comments.
std::vector<std::string> table_lines(HSQUIRRELVM v) {
    std::string text;
    LoadTextResource(text, "system", string_arg(v, 2).c_str());
    std::vector<std::string> lines;
    for (std::string& line : string_split_lines(text))
        if (line.empty() || line[0] != ';') lines.push_back(std::move(line));
    return lines;
}

}  // namespace

namespace global_functions {

// Rows of the words of each line that has any.
SQInteger data(HSQUIRRELVM v) {
    const std::vector<std::string> lines = table_lines(v);
    sq_newarray(v, 0);
    for (const std::string& line : lines) {
        const std::vector<std::string> words = string_split(line, " \t\n\r");
        if (words.empty()) continue;
        sq_newarray(v, 0);
        for (const std::string& word : words) {
            push_text(v, word);
            sq_arrayappend(v, -2);
        }
        sq_arrayappend(v, -2);
    }
    return 1;
}

// Key = value, cut at the first '='; a later line of the same key wins.
SQInteger ini(HSQUIRRELVM v) {
    const std::vector<std::string> lines = table_lines(v);
    Veltra vm(v);
    sq_newtable(v);
    const SQInteger table = sq_gettop(v);
    for (const std::string& line : lines) {
        std::string value = line;
        const std::string key = string_split_first(value, "=");
        if (key.empty()) continue;
        vm.SetString(table, key.c_str(), value.c_str());
    }
    return 1;
}

}  // namespace global_functions
