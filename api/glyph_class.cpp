// "Glyph": text printed onto a Sprite, or built into one script Sprite per glyph. Settings are
// write-only properties; only the pen can be read back.
#include <algorithm>
#include <string>
#include <vector>

#include "api/script_args.h"
#include "api/script_classes.h"
#include "api/sprite_class.h"
#include "api/veltra_class.h"
#include "game/game_main.h"
#include "stage/glyph_builder.h"
#include "stage/image_view.h"

namespace {

using GlyphClass = VeltraClass<GlyphBuilder>;

// Far beyond any text on a 1280x720 screen; larger sizes only make the rasteriser work for
// glyphs nobody sees.
constexpr int size_limit = 1024;

// On for a true bool or an integer other than 0.
bool switch_value(HSQUIRRELVM v) {
    if (sq_gettype(v, 3) == OT_INTEGER) return int_arg(v, 3, 0) != 0;
    return bool_arg(v, 3, false);
}

// Only the target and the text are required: the check count of -3 lets the last three arguments
// be left out. Print(sprite, "Hi") therefore prints at 0, 0 with outline -1, the plain branch. An
// outline of 0 is not negative, so it still takes the outlined branch.
int print(GlyphBuilder& glyphs, GlyphClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    // A Screen stands for the game screen itself, not for an image of its own.
    Image* target = nullptr;
    // The Screen test comes first because a Screen instance holds an ImageView, which sprite_arg
    // would turn into null; its own ImageView is not used, only its type. The "x" in the mask
    // accepts an instance of whatever class, so the null check below is what rejects the others.
    if (instance_arg<ImageView>(v, 2, VeltraClass<ImageView>::TypeTag()))
        target = &GameMain::screen();
    else
        target = sprite_arg(v, 2);
    if (!target) return param.Error("Screen or Sprite expected");
    const std::string text = string_arg(v, 3);
    const int x = int_arg(v, 4, 0);
    const int y = int_arg(v, 5, 0);
    const int outline = int_arg(v, 6, -1);
    glyphs.Clear();
    if (outline < 0)
        glyphs.Print(*target, x, y, text.c_str());
    else
        glyphs.PrintOutlined(*target, x, y, text.c_str(), outline);
    return 0;
}

// Clear comes before Add so that text left by an earlier call does not end up in this result. The
// sprites live in a local vector; the script's Sprites share their pixels and copy alpha and
// position.
int build(GlyphBuilder& glyphs, GlyphClass::Param& param) {
    glyphs.Clear();
    glyphs.Add(string_arg(param.vm(), 2).c_str());
    std::vector<Sprite> sprites;
    glyphs.Build(sprites);
    return PushSpriteArray(param.vm(), sprites);
}

// Unlike build, this takes no text and does not clear, so the result depends on what earlier calls
// left in the builder.
int build_outline(GlyphBuilder& glyphs, GlyphClass::Param& param) {
    std::vector<Sprite> sprites;
    glyphs.BuildOutline(sprites, int_arg(param.vm(), 2, 0));
    return PushSpriteArray(param.vm(), sprites);
}

// The mask admits a string, an integer or a bool for every property alike, so the kind is settled
// here by the reader chosen. Size = "20" passes the mask but reads as 0, and Size = 5000 is
// clamped to 1024.
int set_property(GlyphBuilder& glyphs, GlyphClass::Param& param) {
    HSQUIRRELVM v = param.vm();
    const std::string name = string_arg(v, 2);
    const int number = int_arg(v, 3, 0);
    // The names are matched exactly, case included. For Face the number read above is just the
    // fallback 0 and goes unused.
    if (name == "Face")
        glyphs.SetFace(string_arg(v, 3).c_str());
    else if (name == "Size")
        glyphs.SetSize(std::clamp(number, -size_limit, size_limit));
    else if (name == "Color")
        glyphs.SetColor(number);
    else if (name == "Bold")
        glyphs.SetBold(switch_value(v));
    else if (name == "Vert")
        glyphs.SetVert(switch_value(v));
    else if (name == "LineSpan")
        glyphs.SetLineSpan(number);
    else if (name == "LineWidth")
        glyphs.SetLineWidth(number);
    else if (name == "BreakChar")
        glyphs.SetBreakChar(char(number & 0xFF));
    else if (name == "PosX")
        glyphs.SetPosX(number);
    else if (name == "PosY")
        glyphs.SetPosY(number);
    else
        return param.Error("unknown property %s", name.c_str());
    return 0;
}

// A name that can be set but is not listed here, such as Size, raises the same error as a misspelt
// one.
int get_property(GlyphBuilder& glyphs, GlyphClass::Param& param) {
    const std::string name = string_arg(param.vm(), 2);
    if (name == "PosX")
        sq_pushinteger(param.vm(), glyphs.GetPosX());
    else if (name == "PosY")
        sq_pushinteger(param.vm(), glyphs.GetPosY());
    else
        return param.Error("unknown property %s", name.c_str());
    return 1;
}

int construct(GlyphBuilder&, GlyphClass::Param&) { return 0; }

}  // namespace

void BindGlyph(HSQUIRRELVM v) {
    GlyphClass::Binder binder(v, "Glyph");
    binder.Method("Print", &print, "xxsiii", -3);
    binder.Method("Build", &build, "xs", SQ_MATCHTYPEMASKSTRING);
    binder.Method("Build2", &build_outline, "xi", SQ_MATCHTYPEMASKSTRING);
    binder.Method("_set", &set_property, "xss|i|b", SQ_MATCHTYPEMASKSTRING);
    binder.Method("_get", &get_property, "xs", SQ_MATCHTYPEMASKSTRING);
    binder.Method("constructor", &construct, nullptr, SQ_MATCHTYPEMASKSTRING);
}
