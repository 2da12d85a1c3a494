/*
 * Drives GlyphBuilder against a FakeGlyphs backend that counts fonts, size queries and bitmap
 * calls, so both the pixels and the work asked of the platform can be checked. Each test puts up
 * the fake with monospace metrics before it constructs the builder, because the fake is installed
 * by its constructor. Text enters through Add and leaves as sprites from Build, or goes to an
 * image through Print and PrintOutlined. The builder keeps its glyphs and pen position between
 * calls until Clear, and several tests rest on that.
 */
#include "stage/glyph_builder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/stage/fake_glyphs.h"
#include "tests/stage/pictures.h"

namespace {

using test::FakeGlyphs;

// The alpha byte is part of what the pixel comparisons see, so an untouched pixel must match 0xFF
// there too.
constexpr uint32_t kBlack = 0xFF000000;

using test::pixel;

Image screen(int w, int h) { return test::solid_picture(kBlack, 0, 0, w, h); }

// The counts are read after an Add, so the font may be made by the setter or by the next glyph.
TEST(GlyphBuilder, FontIsRebuiltOnlyForChangedFields) {
    FakeGlyphs glyphs;
    test::use_monospace(glyphs);
    GlyphBuilder builder;
    builder.Add("あ");
    ASSERT_EQ(glyphs.fonts_made.size(), 1u);

    struct Step {
        void (*change)(GlyphBuilder&);
        size_t fonts_made;
    };
    // Each number is the running total of fonts after that step, so the steps can't be reordered
    // on their own.
    const Step steps[] = {
        {[](GlyphBuilder& b) { b.SetSize(0); }, 1},  // the current value
        {[](GlyphBuilder& b) { b.SetSize(-24); }, 2},
        {[](GlyphBuilder& b) { b.SetBold(true); }, 2},  // a coverage spread, not a weight
        {[](GlyphBuilder& b) { b.SetVert(true); }, 3},
        {[](GlyphBuilder& b) { b.SetVert(true); }, 3},
        {[](GlyphBuilder& b) { b.SetFace("IPAGothic"); }, 4},
        {[](GlyphBuilder& b) { b.SetFace("IPAGothic"); }, 4},
    };
    for (const Step& step : steps) {
        step.change(builder);
        builder.Add("あ");
        EXPECT_EQ(glyphs.fonts_made.size(), step.fonts_made);
    }
    // This refers into the vector, so no Add that makes another font may come before the checks
    // below.
    const LOGFONTA& last = glyphs.fonts_made.back();
    EXPECT_EQ(last.lfHeight, -24);
    // Windows gives this angle in tenths of a degree: 2700 is 270 degrees.
    EXPECT_EQ(last.lfEscapement, 2700);
    EXPECT_EQ(last.lfOrientation, 2700);
    EXPECT_EQ(last.lfWeight, 0);
    EXPECT_EQ(glyphs.fonts_deleted, 3);  // each rebuild let the old font go once
}

TEST(GlyphBuilder, BoldWidensTheNextGlyphsOnly) {
    FakeGlyphs glyphs;
    test::use_monospace(glyphs);
    GlyphBuilder builder;
    builder.Add("あ");
    builder.SetBold(true);
    builder.Add("あ");
    std::vector<Sprite> sprites;
    builder.Build(sprites);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].Width(), 24);
    EXPECT_EQ(sprites[1].Width(), 25);  // cell 24: a spread of 1
}

// The second Print names the same x of 10 but lands at 34, since the pen already stands at 24.
// GetPosX counts from the start of the text, so it ends at 48, not 58.
TEST(GlyphBuilder, PrintsContinueOnTheLineAndDrawOnlyTheirOwnText) {
    FakeGlyphs glyphs;
    test::use_monospace(glyphs);
    GlyphBuilder builder;
    builder.SetColor(0x00FF00);
    Image target = screen(100, 40);
    builder.Print(target, 10, 5, "あ");
    EXPECT_EQ(pixel(target, 10, 5), 0xFF00FF00u);
    EXPECT_EQ(pixel(target, 33, 28), 0xFF00FF00u);
    EXPECT_EQ(pixel(target, 34, 5), kBlack);
    target.FillSolid(kBlack);
    builder.Print(target, 10, 5, "い");
    EXPECT_EQ(pixel(target, 33, 5), kBlack) << "the first text is not drawn again";
    EXPECT_EQ(pixel(target, 34, 5), 0xFF00FF00u);
    EXPECT_EQ(builder.GetPosX(), 48);
}

TEST(GlyphBuilder, PrintOutlinedDrawsEveryOutlineBeforeAnyText) {
    FakeGlyphs glyphs;
    test::use_monospace(glyphs);
    GlyphBuilder builder;
    builder.SetColor(0x0000FF);
    Image target = screen(60, 30);
    // Two 24-pixel glyphs from x 1 fill columns 1 to 48, and the outline adds columns 0 and 49.
    // The second glyph starts at 25, so its outline covers column 24.
    builder.PrintOutlined(target, 1, 1, "ああ", 0xFFFFFF);
    EXPECT_EQ(pixel(target, 0, 5), 0xFFFFFFFFu);  // the outline, a pixel left of the text
    EXPECT_EQ(pixel(target, 1, 5), 0xFF0000FFu);
    // The second glyph's outline reaches into the first one's last column; text wins there.
    EXPECT_EQ(pixel(target, 24, 5), 0xFF0000FFu);
    EXPECT_EQ(pixel(target, 49, 5), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(target, 50, 5), kBlack);

    std::vector<Sprite> text, outline;
    // Without this the two glyphs of the print above would still be there, and Build would return
    // three sprites.
    builder.Clear();
    builder.Add("あ");
    builder.Build(text);
    builder.BuildOutline(outline, 0);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].Width(), text[0].Width() + 2);
    EXPECT_EQ(outline[0].Height(), text[0].Height() + 2);
    EXPECT_EQ(outline[0].x, text[0].x - 1);
    EXPECT_EQ(outline[0].y, text[0].y - 1);
}

// The first character is added before the second one fails, so drawing has to wait until the whole
// string has been added.
TEST(GlyphBuilder, PrintWhoseAddRaisedDrawsNothing) {
    FakeGlyphs glyphs;
    test::use_monospace(glyphs);
    glyphs.fail_code = 0x82A2;  // い
    GlyphBuilder builder;
    Image target = screen(100, 30);
    EXPECT_THROW(builder.Print(target, 0, 0, "あい"), std::runtime_error);
    EXPECT_EQ(pixel(target, 5, 5), kBlack);
    EXPECT_THROW(builder.PrintOutlined(target, 0, 0, "あい", 0xFFFFFF), std::runtime_error);
    EXPECT_EQ(pixel(target, 5, 5), kBlack);
}

// The blank's metrics are in 8x units: 96 / 8 advances the pen by 12, and an origin of 160 / 8 =
// 20 equals the ascent, which gives y 0. The last glyph therefore stands at 24 + 12 = 36.
TEST(GlyphBuilder, BuildAppendsEveryTimeAndKeepsBlanksAsOffsets) {
    FakeGlyphs glyphs;
    test::use_monospace(glyphs);
    test::FakeShape blank;
    blank.metrics.gmCellIncX = 96;
    blank.metrics.gmptGlyphOrigin = {0, 160};
    glyphs.shapes[' '] = blank;
    GlyphBuilder builder;
    builder.Add("あ ");
    std::vector<Sprite> sprites;
    builder.Build(sprites);
    builder.Add("い");
    builder.Build(sprites);
    ASSERT_EQ(sprites.size(), 5u);  // あ, blank, then あ, blank, い
    EXPECT_EQ(sprites[1].Data(), nullptr);
    EXPECT_EQ(sprites[1].x, 24);
    EXPECT_EQ(sprites[1].y, 0);
    EXPECT_EQ(sprites[4].x, 36);
}

TEST(GlyphBuilder, RepeatedPrintAsksTheBackendForNoOutline) {
    FakeGlyphs glyphs;
    test::use_monospace(glyphs);
    std::string text;
    // Trail bytes run from 0x9F to 0xF8, which makes 90 different double-byte codes; the last ten
    // repeat the first ten.
    for (int i = 0; i < 100; ++i) text += char(0x88), text += char(0x9F + i % 90);
    GlyphBuilder builder;
    builder.SetLineWidth(600);
    Image target = screen(640, 200);
    builder.Print(target, 0, 0, text.c_str());
    const int queries = glyphs.size_queries;
    const int bitmaps = glyphs.bitmap_calls;
    builder.Clear();
    builder.Print(target, 0, 0, text.c_str());
    EXPECT_EQ(glyphs.size_queries, queries);
    EXPECT_EQ(glyphs.bitmap_calls, bitmaps);
}

}  // namespace
