// Small pictures for the stage tests, and pixels read as 0xAARRGGBB.
#pragma once
#include <cstdint>
#include <cstring>

#include "image/image.h"

namespace test {

// A w × h picture of one colour at (x, y), drawn by its alpha.
inline Sprite solid_picture(uint32_t colour, int x, int y, int w, int h) {
    Sprite sprite;
    sprite.Create(4, w, h);
    sprite.FillSolid(colour);
    sprite.alpha = true;
    sprite.x = x;
    sprite.y = y;
    return sprite;
}

inline uint32_t pixel(const Image& image, int x, int y) {
    uint32_t value;
    std::memcpy(&value, image.PixelAt(x, y), 4);
    return value;
}

}  // namespace test
