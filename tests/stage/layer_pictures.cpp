/*
 * Builds synthetic pictures in memory, encodes them as PNG and hands the bytes to a caller's
 * writer under fixed relative paths. The general encoder fills a four-byte frame from a per-pixel
 * rule; the one-colour form gives it a rule that ignores the position, and the fixture list uses
 * both. Nothing here opens a file: where the bytes land is up to the callback.
 */
#include "tests/stage/layer_pictures.h"

#include <cstring>

#include "base/buffer_io.h"
#include "image/image.h"
#include "image/png_file.h"

namespace test {

std::string png_bytes(int width, int height, const PixelRule& rule, int offset_x, int offset_y) {
    Frame frame;
    frame.Create(4, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = rule(x, y);
            std::memcpy(frame.PixelAt(x, y), &pixel, 4);
        }
    frame.x = offset_x;
    frame.y = offset_y;
    buffer_io out;
    WritePng(frame, out, false);
    return std::string(out.bytes().begin(), out.bytes().end());
}

std::string solid_png(int width, int height, uint32_t pixel, int offset_x, int offset_y) {
    return png_bytes(
        width, height, [pixel](int, int) { return pixel; }, offset_x, offset_y);
}

void write_stage_fixtures(
    const std::function<void(const std::string&, const std::string&)>& write) {
    const uint32_t green = bgra(0, 255, 0, 255);
    write("image/back/black.png", solid_png(1280, 720, bgra(0, 0, 0, 255)));
    write("image/back/white.png", solid_png(1280, 720, bgra(255, 255, 255, 255)));
    write("image/back/red.png", solid_png(1280, 720, bgra(0, 0, 255, 255)));
    write("image/back/blue.png", solid_png(1280, 720, bgra(255, 0, 0, 255)));
    // Each pixel encodes its own position: blue and green hold the low bytes of x and y, red the
    // high bits, x in the low nibble and y in the high one. Pixel (700, 300) has blue 188, green
    // 44 and red 0x12.
    write("image/back/coord.png", png_bytes(1280, 720, [](int x, int y) {
              return bgra(x & 255, y & 255, (x >> 8) | ((y >> 8) << 4), 255);
          }));
    write("image/actor/g100.png", solid_png(100, 100, green));
    write("image/actor/red100.png", solid_png(100, 100, bgra(0, 0, 255, 255)));
    write("image/actor/g101.png", solid_png(101, 50, green));
    write("image/actor/off.png", solid_png(100, 100, green, 10, 20));
    write("image/actor/semi.png", solid_png(100, 100, bgra(0, 0, 255, 128)));
    write("image/mask/half.png", png_bytes(1280, 720, [](int x, int) {
              return x < 640 ? bgra(64, 64, 64, 255) : bgra(192, 192, 192, 255);
          }));
    write("image/mask/grey80.png", solid_png(1280, 720, bgra(128, 128, 128, 255)));
    write("image/mask/small.png", solid_png(100, 100, bgra(255, 255, 255, 255)));
}

}  // namespace test
