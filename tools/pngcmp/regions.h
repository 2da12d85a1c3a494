// Region files of pngcmp: one rectangle a line, "text X Y W H" or "volatile X Y W H";
// blank lines and lines starting with "#" are skipped.
#pragma once
#include <string>
#include <vector>

namespace pngcmp {

struct rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct regions {
    std::vector<rect> text;       // text drawn by the font: compared with a tolerance
    std::vector<rect> volatile_;  // changes between grabs (the cursor): skipped on request
};

// False with "line N: reason" in `error` for a line that is not one of the two forms.
bool parse_regions(const std::string& text, regions& out, std::string& error);

}  // namespace pngcmp
