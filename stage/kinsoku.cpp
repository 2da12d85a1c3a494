/*
 * Tells whether a character code belongs to one of four line-breaking sets, by a linear search
 * through lists that are built once, at the first query.
 */
#include "stage/kinsoku.h"

#include <algorithm>
#include <vector>

#include "base/strings.h"

namespace {

// The values index `sets` in member, so both must keep the same order.
enum Set { hanging, opening, closing, repeat };

bool member(Set set, unsigned code) {
    // The literals become Shift-JIS in the build.
    static const std::vector<uint16_t> sets[] = {
        string_to_char_codes("、。，．"),
        string_to_char_codes("（〔［｛〈《「『【‘“"),
        string_to_char_codes("）〕］｝〉》」』】’”ゝゞヽヾ々？！：；♪"),
        string_to_char_codes("…‥―"),
    };
    const std::vector<uint16_t>& codes = sets[set];
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

bool KinsokuHanging(unsigned code) { return member(hanging, code); }
bool KinsokuOpening(unsigned code) { return member(opening, code); }
bool KinsokuClosing(unsigned code) { return member(closing, code); }
bool KinsokuRepeat(unsigned code) { return member(repeat, code); }
