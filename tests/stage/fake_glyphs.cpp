/*
 * Stands in for the GDI text calls with glyph shapes that a test sets up. It installs itself as
 * the text backend while it lives, counts the calls it gets and can be told to fail some of them.
 */
#include "tests/stage/fake_glyphs.h"

#include <algorithm>
#include <cstring>

namespace test {

// Rows are padded to whole 32-bit words: 32 pixels take 4 bytes and 33 take 8.
size_t outline_pitch(unsigned box_x) { return (size_t(box_x) + 31) / 32 * 4; }

FakeShape solid_shape(unsigned box_x, unsigned box_y, int origin_x, int origin_y, short inc_x,
                      short inc_y) {
    FakeShape shape;
    shape.metrics.gmBlackBoxX = box_x;
    shape.metrics.gmBlackBoxY = box_y;
    shape.metrics.gmptGlyphOrigin = {origin_x, origin_y};
    shape.metrics.gmCellIncX = inc_x;
    shape.metrics.gmCellIncY = inc_y;
    const size_t pitch = outline_pitch(box_x);
    shape.bits.assign(pitch * box_y, 0);
    // The leftmost pixel is the highest bit. A box 10 wide fills FF C0 and leaves two padding
    // bytes zero.
    for (unsigned y = 0; y < box_y; ++y)
        for (unsigned x = 0; x < box_x; ++x) shape.bits[y * pitch + x / 8] |= 0x80 >> (x % 8);
    return shape;
}

FakeGlyphs::FakeGlyphs() {
    text_metrics.tmHeight = 24;
    text_metrics.tmAscent = 20;
    shape_of = [](UINT) { return FakeShape{}; };
    platform::set_text_backend(this);
}

// Clears the backend instead of restoring an earlier one, so two of these must not overlap in
// lifetime.
FakeGlyphs::~FakeGlyphs() { platform::set_text_backend(nullptr); }

HFONT FakeGlyphs::CreateFontIndirect(const LOGFONTA& font) {
    fonts_made.push_back(font);
    // Handles are just addresses inside this object. Fonts use slots 0 to 31 and contexts those
    // from 32, so the two kinds never collide, but each repeats after 32.
    return reinterpret_cast<HFONT>(&handles_[fonts_made.size() % 32]);
}

bool FakeGlyphs::DeleteObject(HGDIOBJ) {
    ++fonts_deleted;
    return true;
}

HDC FakeGlyphs::CreateCompatibleDC(HDC) {
    HDC dc = reinterpret_cast<HDC>(&handles_[32 + next_dc_++ % 32]);
    selected[dc] = &stock;
    return dc;
}

// True only once per context, so a second delete reports failure.
bool FakeGlyphs::DeleteDC(HDC dc) { return selected.erase(dc) == 1; }

HGDIOBJ FakeGlyphs::SelectObject(HDC dc, HGDIOBJ object) {
    HGDIOBJ& current = selected[dc];
    HGDIOBJ previous = current;
    current = object;
    return previous;
}

bool FakeGlyphs::GetTextMetrics(HDC, TEXTMETRICA* metrics) {
    if (fail_metrics) return false;
    *metrics = text_metrics;
    return true;
}

FakeShape FakeGlyphs::ShapeOf(UINT code) const {
    // An entry in shapes wins over the general shape_of rule.
    auto found = shapes.find(code);
    return found != shapes.end() ? found->second : shape_of(code);
}

DWORD FakeGlyphs::GetGlyphOutline(HDC, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                                  void* buffer, const MAT2*) {
    if (format != GGO_BITMAP) return GDI_ERROR;
    const FakeShape shape = ShapeOf(code);
    // A call without a buffer asks for the size; fail_code affects only this step.
    if (!buffer) {
        ++size_queries;
        if (fail_size || (fail_code != 0 && code == fail_code)) return GDI_ERROR;
        *metrics = shape.metrics;
        return DWORD(shape.bits.size());
    }
    ++bitmap_calls;
    if (fail_bitmap || size < shape.bits.size()) return GDI_ERROR;
    *metrics = shape.metrics;
    std::copy(shape.bits.begin(), shape.bits.end(), static_cast<uint8_t*>(buffer));
    return DWORD(shape.bits.size());
}

void use_monospace(FakeGlyphs& glyphs) {
    glyphs.text_metrics.tmHeight = 24;
    glyphs.text_metrics.tmAscent = 20;
    // Codes above 0xFF are twice as wide as the rest. Box height and origin are eight times the
    // metrics: 192 = 8 * 24 and 160 = 8 * 20.
    glyphs.shape_of = [](UINT code) {
        return code > 0xFF ? solid_shape(192, 192, 0, 160, 192) : solid_shape(96, 192, 0, 160, 96);
    };
}

}  // namespace test
