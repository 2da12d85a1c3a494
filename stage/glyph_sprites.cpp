/*
 * Turns glyph coverage, one byte per pixel, into coloured pixels that carry the coverage as alpha,
 * widens a coverage into an outline mask, and works out where a glyph's sprite stands.
 * tint_coverage builds a whole tinted image, while draw_tinted_coverage clips first and then tints
 * one row at a time into the caller's buffer before blending it; both go through tint_row.
 */
#include "stage/glyph_sprites.h"

#include <algorithm>

#include "image/pixel_ops.h"

namespace {

// The pointers never overlap; saying so lets the compiler widen the loop.
void tint_row(const uint8_t* __restrict in, uint32_t* __restrict out, size_t count,
              uint32_t colour) {
    // The colour's top byte is dropped so that it cannot mix with the alpha: coverage 0x80 and
    // colour 0x12FF8000 give 0x80FF8000.
    const uint32_t rgb = colour & 0xFFFFFF;
    for (size_t i = 0; i < count; ++i) out[i] = uint32_t(in[i]) << 24 | rgb;
}

}  // namespace

void tint_coverage(Image& dst, const Image& coverage, int colour) {
    if (!coverage.Data()) return;
    dst.Create(4, coverage.Width(), coverage.Height());
    tint_row(coverage.Data(), reinterpret_cast<uint32_t*>(dst.Data()),
             size_t(coverage.Width()) * coverage.Height(), uint32_t(colour));
}

void dilate_coverage(Image& dst, const Image& coverage) {
    if (!coverage.Data()) return;
    const int w = coverage.Width();
    const int h = coverage.Height();
    const int pw = w + 2;
    const int ph = h + 2;
    const uint8_t* in = coverage.Data();
    // The coverage at (x − 1, y − 1): the outline reaches one pixel past it on every side.
    auto at = [&](int x, int y) -> unsigned {
        return x < 1 || y < 1 || x > w || y > h ? 0 : in[size_t(y - 1) * w + (x - 1)];
    };
    dst.Create(1, pw, ph);
    uint8_t* out = dst.Data();
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            // Five bytes can add up to 1275, so the sum is capped before it is narrowed: two
            // pixels of 200 give 255, not 144.
            const unsigned sum =
                at(x, y) + at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1);
            out[size_t(y) * pw + x] = uint8_t(std::min(255u, sum));
        }
}

void place_glyph_sprite(Sprite& dst, const Glyph& glyph, bool vertical) {
    dst.alpha = true;
    if (vertical) {
        dst.x = glyph.origin_x - glyph.position_y;
        dst.y = glyph.position_x - glyph.origin_y;
    } else {
        dst.x = glyph.position_x + glyph.origin_x;
        dst.y = glyph.position_y - glyph.origin_y;
    }
}

void draw_tinted_coverage(Image& target, int64_t x, int64_t y, const Image& coverage, int colour,
                          std::vector<uint32_t>& row) {
    if (!coverage.Data()) return;
    int64_t left = x, top = y, w = coverage.Width(), h = coverage.Height();
    if (!clip_rect(target, left, top, w, h)) return;
    // What clipping cut off at the left and top: with x = -3 and left moved to 0, each row starts
    // at coverage column 3.
    const int64_t sx = left - x, sy = top - y;
    row.resize(size_t(w));
    for (int64_t r = 0; r < h; ++r) {
        tint_row(coverage.Data() + (sy + r) * coverage.Width() + sx, row.data(), size_t(w),
                 uint32_t(colour));
        blend_row_full(reinterpret_cast<uint32_t*>(target.PixelAt(int(left), int(top + r))),
                       row.data(), int(w));
    }
}
