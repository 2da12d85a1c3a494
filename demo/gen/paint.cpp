/*
 * Draws shapes by overwriting pixels, without blending. Rectangles, gradients, ellipses and
 * rounded corners are cut into horizontal spans, which span clips once per row; triangles and the
 * smallest dots go pixel by pixel through put, which clips each one. Callers may therefore place
 * shapes partly or wholly outside the picture. The only state kept between calls is the noise
 * generator's, so the order of draws from it shapes the result.
 */
#include "demo/gen/paint.h"

#include <algorithm>
#include <cstring>

namespace mkdemo {

namespace {

void put(Image& image, int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return;
    std::memcpy(image.PixelAt(x, y), &colour, 4);
}

// One row span [x0, x1] clipped to the picture.
void span(Image& image, int y, int x0, int x1, uint32_t colour) {
    if (y < 0 || y >= image.Height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, image.Width() - 1);
    // Clipping can leave x1 below x0, for a span wholly to one side; the loop then draws nothing.
    for (int x = x0; x <= x1; ++x) std::memcpy(image.PixelAt(x, y), &colour, 4);
}

}  // namespace

uint32_t mix(uint32_t a, uint32_t b, int t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = int(a >> shift & 0xFF), cb = int(b >> shift & 0xFF);
        // The signed difference lets a channel fall as well as rise, and truncation leans toward
        // a: 10 to 13 at t = 128 gives 11, 13 to 10 gives 12.
        out |= uint32_t(ca + (cb - ca) * t / 256) << shift;
    }
    return out;
}

Image blank(int width, int height, uint32_t colour) {
    Image image;
    image.Create(4, width, height);
    image.FillSolid(colour);
    return image;
}

void fill_rect(Image& image, int x, int y, int w, int h, uint32_t colour) {
    for (int row = y; row < y + h; ++row) span(image, row, x, x + w - 1, colour);
}

void fill_vertical(Image& image, int y, int h, uint32_t top, uint32_t bottom) {
    for (int row = 0; row < h; ++row) {
        // Dividing by h - 1 makes the last row exactly bottom: five rows get t = 0, 64, 128, 192,
        // 256. A single row takes top and avoids dividing by zero.
        span(image, y + row, 0, image.Width() - 1,
             mix(top, bottom, h > 1 ? row * 256 / (h - 1) : 0));
    }
}

void fill_ellipse(Image& image, int cx, int cy, int rx, int ry, uint32_t colour) {
    if (rx <= 0 || ry <= 0) return;
    // The products reach the fourth power of the axes, so 256 by 256 would already overflow 32
    // bits. With rx = 3, ry = 2, the row dy = 1 needs 4·dx² + 9 <= 36, so dx is 2.
    const int64_t rx2 = int64_t(rx) * rx, ry2 = int64_t(ry) * ry;
    for (int dy = -ry; dy <= ry; ++dy) {
        // Widest dx with dx²·ry² + dy²·rx² <= rx²·ry².
        int dx = rx;
        while (dx > 0 && int64_t(dx) * dx * ry2 + int64_t(dy) * dy * rx2 > rx2 * ry2) --dx;
        span(image, cy + dy, cx - dx, cx + dx, colour);
    }
}

void fill_disc(Image& image, int cx, int cy, int radius, uint32_t colour) {
    fill_ellipse(image, cx, cy, radius, radius, colour);
}

void fill_round_rect(Image& image, int x, int y, int w, int h, int radius, uint32_t colour) {
    // Opposite corners may meet but not overlap, which also keeps the middle rectangle's height
    // from going negative.
    radius = std::min({radius, w / 2, h / 2});
    fill_rect(image, x, y + radius, w, h - 2 * radius, colour);
    for (int row = 0; row < radius; ++row) {
        // Inset of this row of the corner: distance of the pixel centre from the arc's centre.
        const int dy = radius - row;
        // Radius 16, row 0: dy is 16 and the limit 272, so the inset grows to 12, where 4² + 16²
        // just fits.
        int inset = 0;
        while (inset < radius &&
               (radius - inset) * (radius - inset) + dy * dy > radius * radius + radius) {
            ++inset;
        }
        span(image, y + row, x + inset, x + w - 1 - inset, colour);
        span(image, y + h - 1 - row, x + inset, x + w - 1 - inset, colour);
    }
}

void fill_triangle(Image& image, int x0, int y0, int x1, int y1, int x2, int y2, uint32_t colour) {
    const int top = std::min({y0, y1, y2}), bottom = std::max({y0, y1, y2});
    const int left = std::min({x0, x1, x2}), right = std::max({x0, x1, x2});
    auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
        return int64_t(bx - ax) * (py - ay) - int64_t(by - ay) * (px - ax);
    };
    for (int py = top; py <= bottom; ++py) {
        for (int px = left; px <= right; ++px) {
            const int64_t e0 = edge(x0, y0, x1, y1, px, py), e1 = edge(x1, y1, x2, y2, px, py),
                          e2 = edge(x2, y2, x0, y0, px, py);
            // Accepting either sign makes the corner order irrelevant.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) {
                put(image, px, py, colour);
            }
        }
    }
}

uint32_t noise::next() {
    // Zero would map to itself forever; the constructor excludes it, and no nonzero state leads to
    // it.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

void scatter_dots(Image& image, noise& random, int count, int x, int y, int w, int h, int radius,
                  uint32_t colour) {
    for (int i = 0; i < count; ++i) {
        // Two separate initialisers fix that x is drawn before y; as arguments of one call their
        // order would be unspecified. Both w and h must be above zero, since below divides by
        // them.
        const int px = x + random.below(w), py = y + random.below(h);
        if (radius <= 0) {
            put(image, px, py, colour);
        } else {
            fill_disc(image, px, py, radius, colour);
        }
    }
}

}  // namespace mkdemo
