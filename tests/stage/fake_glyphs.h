// A text backend whose glyphs the test describes: metrics, 8x bitmaps, failures on demand, and
// counts of every call. Installed for its lifetime.
#pragma once
#include <functional>
#include <map>
#include <vector>

#include "platform/text/gdi.h"

namespace test {

struct FakeShape {
    GLYPHMETRICS metrics{};
    std::vector<uint8_t> bits;  // rows of ((black box x + 31) / 32) × 4 bytes; empty: a blank
};

// A glyph whose 8x black box is fully set.
FakeShape solid_shape(unsigned box_x, unsigned box_y, int origin_x, int origin_y, short inc_x,
                      short inc_y = 0);
// The bytes per row of a 1-bit bitmap box_x pixels wide.
size_t outline_pitch(unsigned box_x);

class FakeGlyphs : public platform::TextBackend {
public:
    FakeGlyphs();
    ~FakeGlyphs() override;
    FakeGlyphs(const FakeGlyphs&) = delete;
    FakeGlyphs& operator=(const FakeGlyphs&) = delete;

    HFONT CreateFontIndirect(const LOGFONTA& font) override;
    bool DeleteObject(HGDIOBJ object) override;
    HDC CreateCompatibleDC(HDC dc) override;
    bool DeleteDC(HDC dc) override;
    HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override;
    bool GetTextMetrics(HDC dc, TEXTMETRICA* metrics) override;
    DWORD GetGlyphOutline(HDC dc, UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size,
                          void* buffer, const MAT2* matrix) override;
    DWORD LastError() override { return 0x2A; }

    // The shape of a code: `shapes` first, else `shape_of`.
    std::map<UINT, FakeShape> shapes;
    std::function<FakeShape(UINT)> shape_of;
    TEXTMETRICA text_metrics{};

    bool fail_metrics = false;
    bool fail_size = false;
    bool fail_bitmap = false;
    UINT fail_code = 0;  // the size query of this code fails; 0 none

    std::vector<LOGFONTA> fonts_made;
    int fonts_deleted = 0;
    int size_queries = 0;
    int bitmap_calls = 0;
    // What each device context has selected now; a fresh one holds `stock`.
    std::map<HDC, HGDIOBJ> selected;
    char stock = 0;

private:
    FakeShape ShapeOf(UINT code) const;
    char handles_[64] = {};
    int next_dc_ = 0;
};

// Cell 24, ascent 20; a double-byte code is a full 24 × 24 box advancing 24 with origin
// (0, 20), a single-byte one 12 × 24 advancing 12.
void use_monospace(FakeGlyphs& glyphs);

}  // namespace test
