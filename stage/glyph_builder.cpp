/*
 * Passes settings and text on to one GlyphComposer and draws or hands back what it lays out.
 * Setters write into the layout's fields, and those for size and direction also release the font
 * when a field changes. Printing empties the glyph lists, adds the text, flushes so that the last
 * line is committed too, and draws the committed glyphs. The pen is not reset, so a second print
 * continues where the first one ended unless the position is set between them.
 */
#include "stage/glyph_builder.h"

#include "base/error.h"
#include "stage/glyph_sprites.h"

namespace {

// The committed glyphs drawn as their sprites, or their outline sprites, would be, without making
// the sprites: a print of a page draws a hundred small glyphs.
void draw_glyphs(Image& target, int x, int y, const GlyphComposer& composer, bool outline,
                 int outline_colour) {
    std::vector<uint32_t> row;
    Image mask;
    for (const Glyph& glyph : composer.committed) {
        Sprite placed;
        place_glyph_sprite(placed, glyph, composer.vertical);
        // Summed in 64 bits, so a position near the int limit cannot overflow, nor can the
        // one-pixel step below.
        int64_t at_x = int64_t(x) + placed.x, at_y = int64_t(y) + placed.y;
        if (outline) {
            mask.Release();
            dilate_coverage(mask, glyph.coverage);
            // The dilated mask is placed one pixel left of and above the glyph, as in
            // BuildOutlineSprites.
            draw_tinted_coverage(target, at_x - 1, at_y - 1, mask, outline_colour, row);
        } else {
            draw_tinted_coverage(target, at_x, at_y, glyph.coverage, glyph.colour, row);
        }
    }
}

}  // namespace

GlyphBuilder::GlyphBuilder() : impl_(new impl) {}

GlyphBuilder::~GlyphBuilder() = default;

const GlyphBuilder::impl& GlyphBuilder::held() const {
    if (!impl_) throw_logical_error("smart_ptr<X>::operator ->", 99);
    return *impl_.get();
}

void GlyphBuilder::SetFace(const char* name) { impl_->font.SetFace(name); }

void GlyphBuilder::SetSize(int height) {
    LOGFONTA& font = impl_->font.logfont;
    // An unchanged height keeps the current font.
    if (height == font.lfHeight) return;
    font.lfHeight = height;
    impl_->font.Release();
}

void GlyphBuilder::SetVert(bool on) {
    impl_->vertical = on;
    LOGFONTA& font = impl_->font.logfont;
    // In tenths of a degree: 2700 is 270 degrees.
    const LONG e = on ? 2700 : 0;
    if (e != font.lfEscapement) {
        font.lfEscapement = e;
        impl_->font.Release();
    }
    if (e != font.lfOrientation) {
        font.lfOrientation = e;
        impl_->font.Release();
    }
}

void GlyphBuilder::SetBold(bool on) { impl_->bold = on ? 1 : 0; }
void GlyphBuilder::SetColor(int colour) { impl_->colour = colour; }
void GlyphBuilder::SetLineSpan(int span) { impl_->line_span = span; }
void GlyphBuilder::SetLineWidth(int width) { impl_->line_width = width; }
void GlyphBuilder::SetPosX(int x) { impl_->pen_x = x; }
void GlyphBuilder::SetPosY(int y) { impl_->pen_y = y; }
void GlyphBuilder::SetBreakChar(char c) { impl_->break_char = static_cast<signed char>(c); }
int GlyphBuilder::GetPosX() const { return held().pen_x; }
int GlyphBuilder::GetPosY() const { return held().pen_y; }

void GlyphBuilder::Clear() { impl_->Clear(); }
void GlyphBuilder::ClearGlyphs() { impl_->ClearGlyphs(); }
void GlyphBuilder::Add(const char* text) { impl_->Add(text); }
void GlyphBuilder::Build(std::vector<Sprite>& out) { impl_->BuildSprites(out); }
void GlyphBuilder::BuildOutline(std::vector<Sprite>& out, int colour) {
    impl_->BuildOutlineSprites(out, colour);
}

void GlyphBuilder::Print(Image& target, int x, int y, const char* text) {
    ClearGlyphs();
    Add(text);
    impl_->FlushLine(false, false);
    draw_glyphs(target, x, y, *impl_, false, 0);
}

void GlyphBuilder::PrintOutlined(Image& target, int x, int y, const char* text, int colour) {
    ClearGlyphs();
    Add(text);
    impl_->FlushLine(false, false);
    draw_glyphs(target, x, y, *impl_, true, colour);
    // The glyphs are still committed after the outline pass, so this one needs no new layout.
    draw_glyphs(target, x, y, *impl_, false, 0);
}
