#include "stage/glyph_sprites.h"

#include <algorithm>
#include <cstring>

void tint_coverage(Image& dst, const Image& coverage, int colour) {
    if (!coverage.Data()) return;
    const int w = coverage.Width();
    const int h = coverage.Height();
    dst.Create(4, w, h);
    const uint32_t rgb = uint32_t(colour) & 0xFFFFFF;
    const uint8_t* in = coverage.Data();
    uint8_t* out = dst.Data();
    const size_t count = size_t(w) * h;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t pixel = uint32_t(in[i]) << 24 | rgb;
        std::memcpy(out + 4 * i, &pixel, 4);
    }
}

void dilate_coverage(Image& dst, const Image& coverage) {
    if (!coverage.Data()) return;
    const int w = coverage.Width();
    const int h = coverage.Height();
    const int pw = w + 2;
    const int ph = h + 2;
    Image padded;
    padded.Create(1, pw, ph);
    for (int y = 0; y < h; ++y)
        std::memcpy(padded.Data() + size_t(y + 1) * pw + 1, coverage.Data() + size_t(y) * w, w);
    dst.Create(1, pw, ph);
    const uint8_t* p = padded.Data();
    uint8_t* out = dst.Data();
    auto at = [&](int x, int y) -> unsigned {
        return x < 0 || y < 0 || x >= pw || y >= ph ? 0 : p[size_t(y) * pw + x];
    };
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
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
