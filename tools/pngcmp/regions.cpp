/*
 * Reads the region text line by line and sorts its rectangles into the two lists, stopping at the
 * first malformed line with those before it already added.
 */
#include "tools/pngcmp/regions.h"

#include <sstream>

namespace pngcmp {

bool parse_regions(const std::string& text, regions& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string kind, rest;
        if (!(words >> kind) || kind[0] == '#') continue;
        rect r;
        // A successful read into `rest` means surplus text, so "text 10 20 30 40 50" is refused,
        // as is a width of 0.
        if (!(words >> r.x >> r.y >> r.w >> r.h) || (words >> rest) || r.w <= 0 || r.h <= 0 ||
            (kind != "text" && kind != "volatile")) {
            error = "line " + std::to_string(number) + ": expected \"text|volatile X Y W H\"";
            return false;
        }
        (kind == "text" ? out.text : out.volatile_).push_back(r);
    }
    return true;
}

}  // namespace pngcmp
