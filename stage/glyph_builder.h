// The text renderer as the scripts see it: a handle on one shared text layout that turns the
// script-visible settings into the layout's and the font's fields, and prints text onto an
// image, with or without an outline, or hands back the placed glyphs as sprites.
//
// Face, size, bold, colour, break character and line width take effect on the next Add; the
// vertical flag and the line span when a line is flushed (and the vertical flag again when
// sprites are built).
#pragma once
#include <vector>

#include "base/smart_ptr.h"
#include "image/image.h"
#include "stage/glyph_composer.h"

class GlyphBuilder {
public:
    class impl : public GlyphComposer {};

    GlyphBuilder();
    virtual ~GlyphBuilder();

    void SetFace(const char* name);
    // A new height drops the font; the value goes to the font unchanged.
    void SetSize(int height);
    // Escapement and orientation 2700 or 0, the font dropped once per changed field.
    void SetVert(bool on);
    // The coverage spread, never a font weight.
    void SetBold(bool on);
    void SetColor(int colour);
    void SetLineSpan(int span);
    void SetLineWidth(int width);
    void SetPosX(int x);
    void SetPosY(int y);
    // Sign-extended, so only codes 1 to 127 can ever match.
    void SetBreakChar(char c);
    int GetPosX() const;
    int GetPosY() const;

    void Clear();
    void ClearGlyphs();
    void Add(const char* text);
    void Build(std::vector<Sprite>& out);
    void BuildOutline(std::vector<Sprite>& out, int colour);
    // Lays out only this text (the pen stays where it was) and draws it at (x, y).
    void Print(Image& target, int x, int y, const char* text);
    // The same with every outline drawn before any text, so no outline covers a neighbour.
    void PrintOutlined(Image& target, int x, int y, const char* text, int colour);

private:
    const impl& held() const;

    smart_ptr<impl> impl_;
};
