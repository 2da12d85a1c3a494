// Flat drawing on 4-byte pictures for the demo's generated art: solid shapes, gradients and
// seeded noise. Everything is integer arithmetic, so two runs draw the same bytes.
#pragma once
#include <cstdint>

#include "image/image.h"

namespace mkdemo {

// 0xAARRGGBB, the engine's pixel value.
constexpr uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
    return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// Channel-wise mix of two colours, t from 0 (a) to 256 (b).
uint32_t mix(uint32_t a, uint32_t b, int t);

// A fresh picture of that size filled with one colour.
Image blank(int width, int height, uint32_t colour);

// Sets every pixel inside the rectangle (clipped) to colour, alpha included.
void fill_rect(Image& image, int x, int y, int w, int h, uint32_t colour);
// Vertical gradient from top to bottom colour over the rows y .. y + h - 1.
void fill_vertical(Image& image, int y, int h, uint32_t top, uint32_t bottom);
// Filled disc (centre, radius) and an axis-aligned ellipse (centre, half axes).
void fill_disc(Image& image, int cx, int cy, int radius, uint32_t colour);
void fill_ellipse(Image& image, int cx, int cy, int rx, int ry, uint32_t colour);
// Rectangle with quarter-circle corners of the given radius; pixels outside stay untouched.
void fill_round_rect(Image& image, int x, int y, int w, int h, int radius, uint32_t colour);
// Triangle by its three corners (pixel centres inside or on an edge).
void fill_triangle(Image& image, int x0, int y0, int x1, int y1, int x2, int y2, uint32_t colour);

// Repeatable pseudo-random numbers (xorshift32), independent of the library's generators.
class noise {
public:
    explicit noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    uint32_t next();
    // A number in [0, bound).
    int below(int bound) { return int(next() % uint32_t(bound)); }

private:
    uint32_t state_;
};

// Scatters `count` small dots of the colour at seeded positions inside the rectangle.
void scatter_dots(Image& image, noise& random, int count, int x, int y, int w, int h, int radius,
                  uint32_t colour);

}  // namespace mkdemo
