/*
 * Draws one 4-byte image onto another: the rectangle is clipped once in 64-bit coordinates, then
 * each remaining row goes to a row function. The public blits differ in which member of the active
 * pixel_row_set they use; blit chooses it from the two alpha flags, and the Draw methods pass
 * their flags to blit. Clipping must come before a pixel address is formed, because PixelAt checks
 * no bounds.
 */
#include <algorithm>

#include "image/pixel_ops.h"
#include "image/pixel_rows.h"

namespace {

using row_with_opacity = void (*)(uint32_t*, const uint32_t*, int, int);
using row_selector = row_with_opacity pixel_row_set::*;

uint32_t* pixel_row(Image& image, int64_t x, int64_t y) {
    return reinterpret_cast<uint32_t*>(image.PixelAt(int(x), int(y)));
}
const uint32_t* pixel_row(const Image& image, int64_t x, int64_t y) {
    return reinterpret_cast<const uint32_t*>(image.PixelAt(int(x), int(y)));
}

// Walks the clipped rectangle row by row from its first pixel; each image advances by its
// own width.
template <class Row>
void blit_rows(Image& dest, int64_t x, int64_t y, const Image& src, Row&& row) {
    int64_t w = src.Width(), h = src.Height(), sx = 0, sy = 0;
    if (!clip_blit(dest, src, x, y, w, h, sx, sy)) return;
    uint32_t* d = pixel_row(dest, x, y);
    const uint32_t* s = pixel_row(src, sx, sy);
    // Steps count pixels, not bytes: the pointers are uint32_t and rows have no padding.
    const ptrdiff_t dest_step = dest.Width(), src_step = src.Width();
    for (int64_t r = 0; r < h; ++r, d += dest_step, s += src_step) row(d, s, int(w));
}

// The row function is fetched once per blit: text draws thousands of small glyphs.
void blit_with(Image& dest, int64_t x, int64_t y, const Image& src, int opacity,
               row_selector selector) {
    // Values above 255 go on to the row function unchanged.
    if (opacity <= 0) return;
    const row_with_opacity row = active_pixel_rows().*selector;
    blit_rows(dest, x, y, src,
              [&](uint32_t* d, const uint32_t* s, int n) { row(d, s, n, opacity); });
}

}  // namespace

// Arguments are changed in place, even when the result is false. An empty image has Bpp 0 and so
// is refused here. With x = -5 and a 20-pixel-wide source on a 100-pixel-wide destination, w
// becomes 15, sx 5 and x 0, and the minimum keeps 15.
bool clip_blit(const Image& dest, const Image& src, int64_t& x, int64_t& y, int64_t& w, int64_t& h,
               int64_t& sx, int64_t& sy) {
    if (dest.Bpp() != 4 || src.Bpp() != 4) return false;
    // A negative source start moves the destination instead, so this pair runs before x and y are
    // clamped. Each statement uses the negative value before its last part zeroes it.
    if (sx < 0) x -= sx, w += sx, sx = 0;
    if (sy < 0) y -= sy, h += sy, sy = 0;
    if (x < 0) w += x, sx -= x, x = 0;
    if (y < 0) h += y, sy -= y, y = 0;
    w = std::min({w, int64_t(dest.Width()) - x, int64_t(src.Width()) - sx});
    h = std::min({h, int64_t(dest.Height()) - y, int64_t(src.Height()) - sy});
    // A rectangle wholly outside ends at zero or below: x = 120 on a width of 100 gives w = -20.
    return w > 0 && h > 0;
}

bool clip_rect(const Image& image, int64_t& x, int64_t& y, int64_t& w, int64_t& h) {
    if (image.Bpp() != 4) return false;
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    w = std::min(w, int64_t(image.Width()) - x);
    h = std::min(h, int64_t(image.Height()) - y);
    return w > 0 && h > 0;
}

void blit_copy(Image& dest, int x, int y, const Image& src, int opacity) {
    blit_with(dest, x, y, src, opacity, &pixel_row_set::copy_row);
}
void blit_blend(Image& dest, int x, int y, const Image& src, int opacity) {
    blit_with(dest, x, y, src, opacity, &pixel_row_set::blend_row);
}
void blit_composite(Image& dest, int x, int y, const Image& src, int opacity) {
    blit_with(dest, x, y, src, opacity, &pixel_row_set::composite_row);
}
void blit_blend_full(Image& dest, int x, int y, const Image& src) {
    const auto row = active_pixel_rows().blend_row_full;
    blit_rows(dest, x, y, src, [row](uint32_t* d, const uint32_t* s, int n) { row(d, s, n); });
}

// The offsets are added in 64 bits: they come from files and scripts, and the sum of two
// ints may not fit one. clip_blit brings the result back into range or draws nothing.
void blit(Image& dest, bool destAlpha, int x, int y, const Sprite& src, bool srcAlpha,
          int opacity) {
    const int64_t at_x = int64_t(x) + src.x, at_y = int64_t(y) + src.y;
    // A source without alpha is copied whatever the destination is; the destination's flag matters
    // only once the source has alpha.
    const row_selector row = !srcAlpha   ? &pixel_row_set::copy_row
                             : destAlpha ? &pixel_row_set::composite_row
                                         : &pixel_row_set::blend_row;
    blit_with(dest, at_x, at_y, src, opacity, row);
}

void Image::Draw(int x, int y, const Sprite& src, int opacity) {
    blit(*this, false, x, y, src, src.alpha, opacity);
}
void Image::Draw(int x, int y, const Sprite& src) { Draw(x, y, src, 255); }
void Sprite::Draw(int x, int y, const Sprite& src, int opacity) {
    blit(*this, alpha, x, y, src, src.alpha, opacity);
}
