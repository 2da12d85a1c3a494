/*
 * Judges two pictures of one size in two passes and gathers a reason for each rule that fails; no
 * reasons means equal. The first pass goes over every pixel, paints the difference picture and
 * counts mismatches outside the excused rectangles. The second clips each text rectangle to the
 * picture and measures it as a whole. Picture A is the reference: background colour and permitted
 * ink count are taken from it, so swapping A and B can change the result.
 */
#include "tools/pngcmp/image_compare.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "base/strings.h"

namespace pngcmp {

namespace {

constexpr double min_equal_share = 0.98;
constexpr double max_mean_difference = 2.0;
constexpr double ink_count_tolerance = 0.05;
constexpr int ink_distance = 32;

// Copied with memcpy because the pixel bytes need not be aligned for a 32-bit read. On a
// little-endian machine byte 0 lands in the low bits and alpha in the top ones.
uint32_t pixel(const Image& image, int x, int y) {
    uint32_t value;
    std::memcpy(&value, image.PixelAt(x, y), 4);
    return value;
}

int channels(const options& how) { return how.ignore_alpha ? 3 : 4; }

bool same(uint32_t p, uint32_t q, const options& how) {
    return how.ignore_alpha ? (p & 0xFFFFFF) == (q & 0xFFFFFF) : p == q;
}

// One channel is enough, and the limit itself is not ink: against a background of 0x20, 0x40 is
// still background and 0x41 is ink.
bool is_ink(uint32_t p, uint32_t background, const options& how) {
    for (int c = 0; c < channels(how); ++c) {
        if (std::abs(int(p >> (8 * c) & 0xFF) - int(background >> (8 * c) & 0xFF)) > ink_distance) {
            return true;
        }
    }
    return false;
}

uint32_t most_common(const Image& image, const rect& r, const options& how) {
    std::map<uint32_t, int> counts;
    // With alpha ignored it is cleared before counting, so one colour with several alphas is not
    // split into several counts.
    const uint32_t mask = how.ignore_alpha ? 0xFFFFFF : 0xFFFFFFFF;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) ++counts[pixel(image, x, y) & mask];
    }
    uint32_t best = 0;
    int best_count = -1;
    for (const auto& [value, count] : counts) {
        // The map runs in ascending order and only a greater count replaces the best, so a tie
        // goes to the smallest value and the result is repeatable.
        if (count > best_count) best = value, best_count = count;
    }
    return best;
}

// The rules inside one text rectangle, already clipped to the picture.
void check_text(const Image& a, const Image& b, const rect& r, const options& how, verdict& out) {
    // Taken from A alone and used for both pictures, so a changed background in B shows up as ink.
    const uint32_t background = most_common(a, r, how);
    long equal = 0, ink_a = 0, ink_b = 0;
    double difference = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t p = pixel(a, x, y), q = pixel(b, x, y);
            equal += same(p, q, how);
            ink_a += is_ink(p, background, how);
            ink_b += is_ink(q, background, how);
            for (int c = 0; c < channels(how); ++c) {
                difference += std::abs(int(p >> (8 * c) & 0xFF) - int(q >> (8 * c) & 0xFF));
            }
        }
    }
    // Never 0, since compare passes only rectangles with some area left; the divisions below rely
    // on that.
    const double pixels = double(r.w) * r.h;
    const std::string where = string_format("text %d %d %d %d", r.x, r.y, r.w, r.h);
    // A rectangle of 100 by 20 has 2000 pixels, of which at least 1960 must be equal.
    if (equal < min_equal_share * pixels) {
        out.reasons.push_back(where +
                              string_format(": %.2f %% of pixels equal", 100.0 * equal / pixels));
    }
    if (difference / (pixels * channels(how)) > max_mean_difference) {
        out.reasons.push_back(where + string_format(": mean difference %.2f per channel",
                                                    difference / (pixels * channels(how))));
    }
    // With 200 ink pixels in A, B may have 190 to 210. With none in A the tolerance is 0, and a
    // single one in B fails.
    if (std::abs(ink_b - ink_a) > ink_count_tolerance * double(ink_a)) {
        out.reasons.push_back(where + string_format(": %ld ink pixels against %ld", ink_b, ink_a));
    }
}

rect clipped(const rect& r, const Image& image) {
    rect c = r;
    // Moving the left edge must shorten the width too: x = -5 with w = 20 becomes x = 0 with w =
    // 15. A rectangle wholly outside ends with a width or height of 0.
    if (c.x < 0) c.w += c.x, c.x = 0;
    if (c.y < 0) c.h += c.y, c.y = 0;
    if (c.x + c.w > image.Width()) c.w = image.Width() - c.x;
    if (c.y + c.h > image.Height()) c.h = image.Height() - c.y;
    if (c.w < 0) c.w = 0;
    if (c.h < 0) c.h = 0;
    return c;
}

}  // namespace

verdict compare(const Image& a, const Image& b, const regions& where, const options& how) {
    verdict out;
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        // Returns before the difference picture is created, so callers must check that it has
        // data.
        out.equal = false;
        out.reasons.push_back(string_format("size %dx%d against %dx%d", b.Width(), b.Height(),
                                            a.Width(), a.Height()));
        return out;
    }
    out.difference.Create(4, a.Width(), a.Height());
    auto inside = [](const std::vector<rect>& rects, int x, int y) {
        for (const rect& r : rects) {
            if (r.contains(x, y)) return true;
        }
        return false;
    };
    long outside_differences = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const uint32_t p = pixel(a, x, y), q = pixel(b, x, y);
            const bool differs = !same(p, q, how);
            // Clearing each channel's lowest bit first keeps the shift from carrying it into the
            // channel below: 0x0180FF becomes 0x0080FE, then 0x00407F.
            const uint32_t shown = differs ? 0xFFFF0000 : 0xFF000000 | ((p & 0xFEFEFE) >> 1);
            std::memcpy(out.difference.PixelAt(x, y), &shown, 4);
            // The pixel is painted before this test, so excused differences are red in the picture
            // too.
            if (!differs || inside(where.text, x, y)) continue;
            if (how.skip_volatile && inside(where.volatile_, x, y)) continue;
            // The scan goes row by row, so the pixel reported is the leftmost of the topmost
            // differing row.
            if (outside_differences++ == 0) first_x = x, first_y = y;
        }
    }
    if (outside_differences > 0) {
        out.reasons.push_back(
            string_format("%ld pixels differ outside the text rectangles, first at %d,%d",
                          outside_differences, first_x, first_y));
    }
    for (const rect& r : where.text) {
        const rect c = clipped(r, a);
        if (c.w > 0 && c.h > 0) check_text(a, b, c, how, out);
    }
    out.equal = out.reasons.empty();
    return out;
}

}  // namespace pngcmp
