// Turns one character code into coverage and metrics: the font's 1-bit outline at eight times
// the final size (by the outline call's matrix, not the font), each 8x8 box reduced to one
// coverage byte, and bold as a horizontal spread of the coverage.
#pragma once
#include <vector>

#include "display/font.h"
#include "display/memory_dc.h"
#include "stage/glyph.h"

class GlyphRasterizer {
public:
    GlyphRasterizer();
    ~GlyphRasterizer();

    // Sets out's coverage, cell height, ascent, advance and origins; the code is the byte of a
    // single-byte character or lead × 256 + trail. A blank leaves out's coverage as it was.
    // Raises "GlyphRasterizer::Rasterize" on a failure of the text backend; the previous
    // object is selected again in every case.
    void Rasterize(Glyph& out, unsigned code);

    MemoryDC dc;
    Font font;
    int bold = 0;  // 0 or 1

private:
    std::vector<uint8_t> scratch_;  // the 8x bitmap, kept between calls
};
