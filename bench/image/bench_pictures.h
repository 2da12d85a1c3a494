// The inputs both sides of a pixel benchmark get: the same 1280×720 pixels, handed to pixman
// premultiplied once, outside any timed loop.
#pragma once
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "image/image.h"

namespace bench_image {

constexpr int screen_width = 1280;
constexpr int screen_height = 720;
constexpr int glyph_size = 32;

enum class source_kind {
    realistic,    // about 45% transparent, 45% opaque, 10% partial, in runs as sprites have
    all_partial,  // every alpha between 1 and 254: no shortcut applies
    glyph,        // a 32×32 glyph drawn all over the screen
};

struct pixman_unref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using pixman_ptr = std::unique_ptr<pixman_image_t, pixman_unref>;

// One picture on both sides: our straight-alpha image and pixman's premultiplied copy.
struct picture {
    Sprite ours;
    std::vector<uint32_t> premultiplied;
    pixman_ptr peer;
};

picture make_source(source_kind kind, pixman_format_code_t peer_format = PIXMAN_a8r8g8b8);
// An opaque background, as the screen under the layers is; for a destination format with
// alpha, a picture with transparency of its own.
picture make_screen(pixman_format_code_t peer_format);

pixman_ptr solid_mask(int alpha);
// A solid pixman colour from a straight 0xRRGGBB colour and an alpha 0 to 255.
pixman_ptr solid_colour(uint32_t rgb, int alpha);

// Where the glyph case puts its glyphs: a grid that covers the screen.
std::vector<std::pair<int, int>> glyph_positions();

}  // namespace bench_image
