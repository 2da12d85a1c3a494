// The one tolerance of the demo's picture checks. Outside the text rectangles every compared
// byte must be equal. Inside each text rectangle, where font package updates may move a few
// pixels, at least 98 % of the pixels must be equal, the mean absolute difference must be at
// most 2 per channel, and the count of ink pixels (those more than 32 away in any channel from
// the rectangle's most common colour in A) in B must lie within 5 % of A's count.
#pragma once
#include <string>
#include <vector>

#include "image/image.h"
#include "tools/pngcmp/regions.h"

namespace pngcmp {

struct options {
    bool ignore_alpha = false;   // compare B, G and R only
    bool skip_volatile = false;  // leave the volatile rectangles out
};

struct verdict {
    bool equal = true;
    std::vector<std::string> reasons;  // one line per failed rule, for the log
    Image difference;                  // A dimmed, with every differing pixel red
};

verdict compare(const Image& a, const Image& b, const regions& where, const options& how);

}  // namespace pngcmp
