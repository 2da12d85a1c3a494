/*
 * Turns text into placed glyphs held in two lists: `line` for the current line, whose glyphs can
 * still move, and `committed` for finished ones. Add rasterises each character and appends it at
 * the pen; FlushLine aligns the line, moves it to `committed` and sets the line advance by which
 * NewLine lowers the pen. The sprite builders flush first because they read only `committed`.
 */
#include "stage/glyph_composer.h"

#include <algorithm>
#include <cstdint>

#include "base/strings.h"
#include "stage/glyph_sprites.h"
#include "stage/int32_arithmetic.h"
#include "stage/kinsoku.h"

GlyphComposer::GlyphComposer() = default;
GlyphComposer::~GlyphComposer() = default;

void GlyphComposer::Add(const char* text) {
    unsigned previous = 0;
    for (const uint16_t c : string_to_char_codes(text)) {
        if (c == 10 || int(c) == break_char) {
            FlushLine(false, false);
            NewLine();
            continue;
        }
        Glyph g;
        Rasterize(g, c);
        if (line_width != 0 && !KinsokuHanging(c)) {
            if (line_width < pen_x) {
                // The pen already stands past the margin, after hanging punctuation.
                FlushLine(true, false);
            } else if (int64_t(pen_x) + g.advance > line_width) {
                // Carry takes the previous glyph down together with this one, so an opening
                // character does not end the line nor a closing one begin the next. Width 100, pen
                // 90 and advance 12 get here, as 102 > 100.
                const bool carry = KinsokuOpening(previous) || KinsokuClosing(c) ||
                                   (KinsokuRepeat(c) && previous == c);
                FlushLine(true, carry);
            }
        }
        g.position_x = pen_x;
        g.position_y = pen_y;
        g.colour = colour;
        pen_x = wrapping_add(pen_x, g.advance);
        line.push_back(std::move(g));
        previous = c;
    }
}

void GlyphComposer::FlushLine(bool justify, bool carry) {
    const size_t count = line.size();
    // An empty line keeps the old line advance, so a second line feed in a row moves down by the
    // same amount.
    if (count == 0) return;
    const size_t n = carry ? count - 1 : count;

    int tallest = 0;
    int highest = 0;
    for (size_t i = 0; i < n; ++i) {
        tallest = std::max(tallest, line[i].cell_height);
        highest = std::max(highest, line[i].ascent);
    }
    if (justify && n >= 2) {
        // A slack of 9 over three glyphs shifts them by 0, 4 and 9, so the last one ends at the
        // width; n >= 2 keeps the divisor above 0.
        const int64_t slack =
            int64_t(line_width) - (int64_t(line[n - 1].position_x) + line[n - 1].advance);
        if (slack > 0)
            for (size_t i = 0; i < n; ++i)
                line[i].position_x = int(line[i].position_x + int64_t(i) * slack / int64_t(n - 1));
    }
    for (size_t i = 0; i < n; ++i) {
        Glyph& g = line[i];
        // Horizontal glyphs share one baseline; vertical cells are centred in the tallest, a 24
        // pixel cell among 32 going down 4 more.
        const int lift = vertical ? g.ascent + (tallest - g.cell_height) / 2 : highest;
        g.position_y = wrapping_add(g.position_y, lift);
    }
    line_advance = wrapping_add(tallest, line_span);
    if (justify || carry) NewLine();

    committed.insert(committed.end(), std::make_move_iterator(line.begin()),
                     std::make_move_iterator(line.begin() + n));
    line.erase(line.begin(), line.begin() + n);
    // The carried glyph still has its place on the old line; NewLine has already moved the pen.
    if (!line.empty()) {
        Glyph& carried = line.front();
        carried.position_x = pen_x;
        carried.position_y = pen_y;
        pen_x = wrapping_add(pen_x, carried.advance);
    }
}

void GlyphComposer::NewLine() {
    pen_x = 0;
    pen_y = wrapping_add(pen_y, line_advance);
}

void GlyphComposer::ClearGlyphs() {
    std::vector<Glyph>().swap(line);
    std::vector<Glyph>().swap(committed);
}

void GlyphComposer::Clear() {
    ClearGlyphs();
    pen_x = 0;
    pen_y = 0;
}

void GlyphComposer::BuildSprites(std::vector<Sprite>& out) {
    FlushLine(false, false);
    for (const Glyph& g : committed) {
        Sprite s;
        place_glyph_sprite(s, g, vertical);
        tint_coverage(s, g.coverage, g.colour);
        out.push_back(s);
    }
}

void GlyphComposer::BuildOutlineSprites(std::vector<Sprite>& out, int outline_colour) {
    FlushLine(false, false);
    for (const Glyph& g : committed) {
        Image mask;
        dilate_coverage(mask, g.coverage);
        Sprite s;
        place_glyph_sprite(s, g, vertical);
        tint_coverage(s, mask, outline_colour);
        // Moves the outline one pixel left and up from the glyph's own place.
        s.x -= 1;
        s.y -= 1;
        out.push_back(s);
    }
}
