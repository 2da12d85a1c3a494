// Lays text out glyph by glyph: each character rasterised and placed at the pen, lines wrapped
// at the line width by the line-breaking rules and justified to the full width, a break
// character besides the line feed, and a vertical mode; the placed glyphs then become coloured
// sprites, with or without an outline.
#pragma once
#include <vector>

#include "image/image.h"
#include "stage/glyph.h"
#include "stage/glyph_rasterizer.h"

class GlyphComposer : public GlyphRasterizer {
public:
    GlyphComposer();
    ~GlyphComposer();

    // Lays out a Shift-JIS string, appending glyphs. A raise keeps the glyphs placed before it
    // and the pen after the last of them.
    void Add(const char* text);
    // Commits the current line; with carry its last glyph starts the next line.
    void FlushLine(bool justify, bool carry);
    void NewLine();
    // Both lists emptied; pen, line advance and settings stay.
    void ClearGlyphs();
    // ClearGlyphs, then the pen to (0, 0); the line advance stays.
    void Clear();
    // Flush the current line, then append one sprite per committed glyph; the glyphs stay.
    void BuildSprites(std::vector<Sprite>& out);
    void BuildOutlineSprites(std::vector<Sprite>& out, int colour);

    int pen_x = 0;
    int pen_y = 0;
    int line_advance = 0;  // tallest cell of the last flushed line plus the line span
    int break_char = 0;    // ends a line like a line feed; 0 none
    int line_width = 0;    // 0: no wrapping
    int line_span = 0;     // extra space below every line
    bool vertical = false;
    int colour = 0;  // 0xRRGGBB given to each glyph as it is added
    std::vector<Glyph> committed;
    std::vector<Glyph> line;
};
