// Line breaking and justification over a monospace fake font: a double-byte character is 24
// wide, a single-byte one 12, every cell 24 high with ascent 20.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/glyph_builder.h"
#include "stage/glyph_composer.h"
#include "tests/stage/fake_glyphs.h"

namespace {

// The built sprites as lines: "x x x @y | x @y", y being the line's pen y (the sprite's top).
std::string layout(GlyphBuilder& builder) {
    std::vector<Sprite> sprites;
    builder.Build(sprites);
    std::string text;
    for (size_t i = 0; i < sprites.size(); ++i) {
        const bool new_line = i > 0 && sprites[i].y != sprites[i - 1].y;
        if (new_line) text += " @" + std::to_string(sprites[i - 1].y) + " |";
        if (i > 0) text += " ";
        text += std::to_string(sprites[i].x);
    }
    if (!sprites.empty()) text += " @" + std::to_string(sprites.back().y);
    return text;
}

std::string repeated(const char* character, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += character;
    return text;
}

std::string forty_at_24() {
    std::string text;
    for (int i = 0; i < 40; ++i) text += (i ? " " : "") + std::to_string(24 * i);
    return text + " @0";
}

TEST(LineBreaking, FollowsTheKinsokuRulesAndJustifiesWrappedLines) {
    test::FakeGlyphs glyphs;
    test::use_monospace(glyphs);
    struct Case {
        int width;
        int span;
        char break_char;
        std::string text;
        std::string expected;
        int pen_x;  // after the build; -1 unchecked
    };
    const Case cases[] = {
        // An opening bracket never ends a line: it moves down with the next character.
        {96, 0, 0, "あいう「え", "0 36 72 @0 | 0 24 @24", -1},
        // A closing bracket never begins one: the character before it moves down too.
        {96, 0, 0, "あいうえ」", "0 36 72 @0 | 0 24 @24", -1},
        // Hanging punctuation stands past the margin, unshifted; the next character wraps.
        {96, 0, 0, "あいうえ、お", "0 24 48 72 96 @0 | 0 @24", -1},
        // A doubled repeat mark stays together.
        {96, 0, 0, "あいう……", "0 36 72 @0 | 0 24 @24", -1},
        {72, 0, 0, "あい「う", "0 48 @0 | 0 24 @24", 48},
        // A slack of 10 spread over five glyphs: 0, 2, 5, 7, 10.
        {130, 0, 0, "あいうえおか", "0 26 53 79 106 @0 | 0 @24", -1},
        {0, 0, 0, repeated("あ", 40), forty_at_24(), -1},
        // Placed although it does not fit: the line was empty.
        {10, 0, 0, "あい", "0 @0 | 0 @24", -1},
        // The only glyph carried: nothing committed, the pen moves down by the span alone.
        {30, 4, 0, "「あ", "0 24 @4", -1},
        {96, 4, 0, "あ\nい", "0 @0 | 0 @28", -1},
        {96, 0, 0, "a\nb", "0 @0 | 0 @24", -1},
        {96, 0, 0, "\nあ", "0 @0", -1},
        {96, 0, 0, "あ\n\nい", "0 @0 | 0 @48", -1},
        {96, 0, '|', "あ|い", "0 @0 | 0 @24", -1},
        {96, 0, '\x80', "a\x80z", "0 12 24 @0", 36},
        {96, 0, 0, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GlyphBuilder builder;
        builder.SetLineWidth(c.width);
        builder.SetLineSpan(c.span);
        builder.SetBreakChar(c.break_char);
        builder.Add(c.text.c_str());
        EXPECT_EQ(layout(builder), c.expected);
        if (c.pen_x >= 0) {
            EXPECT_EQ(builder.GetPosX(), c.pen_x);
        }
    }
}

TEST(LineBreaking, BaselinesFollowTheTallestGlyphOfTheLine) {
    test::FakeGlyphs glyphs;
    test::use_monospace(glyphs);
    struct Case {
        bool vertical;
        int first_y, second_y;  // position y after the flush
    };
    // Cells 24 (ascent 20) and 30 (ascent 26) on one line.
    const Case cases[] = {
        {false, 26, 26},         // every baseline on pen y + the highest ascent
        {true, 20 + 3, 26 + 0},  // centred: ascent + (tallest − cell) / 2
    };
    for (const Case& c : cases) {
        GlyphComposer composer;
        composer.vertical = c.vertical;
        composer.Add("あ");
        glyphs.text_metrics.tmHeight = 30;
        glyphs.text_metrics.tmAscent = 26;
        composer.Add("い");
        glyphs.text_metrics.tmHeight = 24;
        glyphs.text_metrics.tmAscent = 20;
        composer.FlushLine(false, false);
        ASSERT_EQ(composer.committed.size(), 2u);
        EXPECT_EQ(composer.committed[0].position_y, c.first_y) << c.vertical;
        EXPECT_EQ(composer.committed[1].position_y, c.second_y) << c.vertical;
        EXPECT_EQ(composer.line_advance, 30);
        EXPECT_EQ(composer.pen_x, 48);  // an unjustified flush keeps the pen on the line
    }
}

TEST(LineBreaking, ARaiseKeepsTheGlyphsPlacedBeforeIt) {
    test::FakeGlyphs glyphs;
    test::use_monospace(glyphs);
    glyphs.fail_code = 0x82A4;  // う
    GlyphComposer composer;
    composer.line_width = 48;
    EXPECT_THROW(composer.Add("あいうえ"), std::runtime_error);
    EXPECT_EQ(composer.line.size(), 2u);
    EXPECT_EQ(composer.committed.size(), 0u);
    EXPECT_EQ(composer.pen_x, 48);
}

}  // namespace
