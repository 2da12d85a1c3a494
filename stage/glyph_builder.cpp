#include "stage/glyph_builder.h"

#include "base/error.h"

namespace {

void draw_all(Image& target, int x, int y, const std::vector<Sprite>& sprites) {
    for (const Sprite& sprite : sprites) target.Draw(x, y, sprite);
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
    if (height == font.lfHeight) return;
    font.lfHeight = height;
    impl_->font.Release();
}

void GlyphBuilder::SetVert(bool on) {
    impl_->vertical = on;
    LOGFONTA& font = impl_->font.logfont;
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
    std::vector<Sprite> sprites;
    Build(sprites);
    draw_all(target, x, y, sprites);
}

void GlyphBuilder::PrintOutlined(Image& target, int x, int y, const char* text, int colour) {
    ClearGlyphs();
    Add(text);
    std::vector<Sprite> text_sprites;
    Build(text_sprites);
    std::vector<Sprite> outline_sprites;
    BuildOutline(outline_sprites, colour);
    draw_all(target, x, y, outline_sprites);
    draw_all(target, x, y, text_sprites);
}
