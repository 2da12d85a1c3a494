// PNG files for the layer and transition tests, written with the engine's own PNG writer: the
// pictures of a game folder's "image" folders.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace test {

// B, G, R, A bytes of pixel (x, y).
using PixelRule = std::function<uint32_t(int x, int y)>;

// 0xAARRGGBB of B, G, R, A bytes.
constexpr uint32_t bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | g << 8 | r << 16 | a << 24;
}

// The fixtures' colours.
constexpr uint32_t black = bgra(0, 0, 0, 255);
constexpr uint32_t white = bgra(255, 255, 255, 255);
constexpr uint32_t red = bgra(0, 0, 255, 255);
constexpr uint32_t blue = bgra(255, 0, 0, 255);
constexpr uint32_t green = bgra(0, 255, 0, 255);

// A PNG's bytes; an offset other than (0, 0) is written as its oFFs chunk.
std::string png_bytes(int width, int height, const PixelRule& rule, int offset_x = 0,
                      int offset_y = 0);
std::string solid_png(int width, int height, uint32_t pixel, int offset_x = 0, int offset_y = 0);

// The pictures the scenario checks use, under "image/back", "image/actor" and "image/mask" of
// `write(relative path, bytes)`.
void write_stage_fixtures(const std::function<void(const std::string&, const std::string&)>& write);

}  // namespace test
