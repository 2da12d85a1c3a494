/*
 * Fills 4-byte images with one colour and leaves others, empty ones included, untouched.
 * Whole-image fills treat the pixels as a single run, which works because rows are unpadded;
 * FillRect clips first and goes row by row.
 */
#include "image/pixel_ops.h"
#include "image/pixel_rows.h"

namespace {
uint32_t* pixels_of(Image& image) { return reinterpret_cast<uint32_t*>(image.Data()); }
}  // namespace

void Image::FillSolid(uint32_t value) {
    if (Bpp() != 4) return;
    fill_row(pixels_of(*this), value, Width() * Height());
}

void Image::Fill(uint32_t colour, int alpha) {
    if (Bpp() != 4) return;
    blend_fill_row(pixels_of(*this), colour, Width() * Height(), alpha);
}

void Image::FillRect(int x, int y, int w, int h, uint32_t colour, int alpha) {
    int64_t at_x = x, at_y = y, width = w, height = h;
    // Clipping x = -3, w = 10 leaves columns 0 to 6.
    if (!clip_rect(*this, at_x, at_y, width, height)) return;
    const auto row = active_pixel_rows().blend_fill_row;
    uint32_t* pixels = reinterpret_cast<uint32_t*>(PixelAt(int(at_x), int(at_y)));
    for (int64_t r = 0; r < height; ++r, pixels += Width()) row(pixels, colour, int(width), alpha);
}
