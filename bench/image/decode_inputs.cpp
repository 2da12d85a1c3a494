/*
 * Computes each pixel purely from its position and feeds the same colours to all the fixture
 * encoders, so the formats are comparable and repeated runs start from the same samples. One pass
 * from the top gathers interleaved rows and separate colour planes; a second from the bottom
 * gathers the BMP rows. The MNG is cut from the finished RGB PNG, so it has to come after it.
 */
#include "bench/image/decode_inputs.h"

#include <cstdint>

#include "tests/image/fixture_bytes.h"
#include "tests/image/jpeg_fixture.h"
#include "tests/image/mng_fixture.h"
#include "tests/image/png_fixture.h"
#include "tests/image/psd_fixture.h"

namespace bench_image {

namespace {

constexpr int width = 1280, height = 720;

struct rgba {
    uint8_t r, g, b, a;
};

// Gradients with hard-edged blocks and a little noise: neither trivially compressible nor
// random, like a painted background.
rgba sample(int x, int y) {
    // Unsigned arithmetic wraps by definition, so the hash is the same on each run.
    uint32_t noise = uint32_t(x * 73856093u ^ y * 19349663u);
    noise = (noise ^ (noise >> 13)) * 0x5bd1e995u;
    // Cells of 97x61 pixels, of which one diagonal in three is a block: x = 0 and x = 291 on the
    // top row are inside one, x = 97 is not.
    const bool block = ((x / 97) + (y / 61)) % 3 == 0;
    const uint8_t r = uint8_t(block ? 200 : x * 255 / width);
    const uint8_t g = uint8_t(block ? 40 : y * 255 / height);
    // The sum can reach 249 + 7 = 256 in the bottom right corner, where the mask wraps it to 0.
    const uint8_t b = uint8_t(((x + y) / 8 + (noise & 7)) & 0xFF);
    // The left half is opaque; the right half runs from 0 in the top row to 254 in the last.
    const uint8_t a = uint8_t(x < width / 2 ? 255 : (y * 255 / height));
    return {r, g, b, a};
}

}  // namespace

std::vector<decode_input> make_decode_inputs() {
    fixture::png_desc rgba_png{.width = width, .height = height, .color_type = 6};
    fixture::png_desc rgb_png{.width = width, .height = height, .color_type = 2};
    std::vector<uint8_t> jpeg_samples;
    std::string bmp_rows, red, green, blue;
    for (int y = 0; y < height; ++y) {
        std::string row4, row3;
        for (int x = 0; x < width; ++x) {
            const rgba p = sample(x, y);
            row4 += {char(p.r), char(p.g), char(p.b), char(p.a)};
            row3 += {char(p.r), char(p.g), char(p.b)};
            jpeg_samples.insert(jpeg_samples.end(), {p.r, p.g, p.b});
            red += char(p.r);
            green += char(p.g);
            blue += char(p.b);
        }
        rgba_png.rows.push_back(row4);
        rgb_png.rows.push_back(row3);
    }
    // BMP stores the bottom row first and blue before red. A row is 3 * 1280 = 3840 bytes, a
    // multiple of four, so it needs no padding.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const rgba p = sample(x, y);
            bmp_rows += {char(p.b), char(p.g), char(p.r)};
        }
    }

    std::vector<decode_input> inputs;
    inputs.push_back({"rgba.png", fixture::png_file(rgba_png)});
    inputs.push_back({"rgb.png", fixture::png_file(rgb_png)});
    inputs.push_back(
        {"q90.jpg",
         fixture::jpeg_file(
             {.width = width, .height = height, .samples = jpeg_samples, .quality = 90})});
    inputs.push_back(
        {"rgb.bmp",
         fixture::bmp_file({.width = width, .height = height, .bit_count = 24, .rows = bmp_rows})});
    fixture::psd_layer layer{.top = 0, .left = 0, .bottom = height, .right = width};
    layer.channels = {{0, 1, red}, {1, 1, green}, {2, 1, blue}};
    inputs.push_back({"layers.psd", fixture::psd_file({.width = width,
                                                       .height = height,
                                                       .layers = {layer},
                                                       .merged_compression = 1,
                                                       .merged = {red, green, blue}})});
    // Drops the 8-byte PNG signature, as MNG embeds only the chunks. Index 1 must remain rgb.png.
    const std::string frame = inputs[1].bytes.substr(8);
    inputs.push_back({"anim.mng", fixture::mng_signature() + fixture::mhdr(width, height, 30) +
                                      frame + frame + fixture::mend()});
    return inputs;
}

}  // namespace bench_image
