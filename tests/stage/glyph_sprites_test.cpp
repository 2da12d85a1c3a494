/*
 * Checks the steps between a coverage image and the screen: tinting into 4-byte pixels, dilating
 * for an outline, placing the sprite from pen and origin, and drawing tinted coverage directly.
 * The direct path must give the same bytes as tinting a sprite and drawing it. The last test
 * checks the kinsoku character sets against every 16-bit code. Inputs are small images built in
 * place, so no font or text backend is needed.
 */
#include "stage/glyph_sprites.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/strings.h"
#include "platform/text/cp932_convert.h"
#include "stage/kinsoku.h"

namespace {

// The list must hold exactly w × h bytes, as its whole length is copied into the image.
Image coverage_of(int w, int h, const std::vector<uint8_t>& bytes) {
    Image image;
    image.Create(1, w, h);
    std::memcpy(image.Data(), bytes.data(), bytes.size());
    return image;
}

std::vector<uint8_t> bytes_of(const Image& image) {
    return std::vector<uint8_t>(image.Data(), image.Data() + image.Size());
}

TEST(GlyphSprites, TintTakesColourFromTheArgumentAndAlphaFromCoverage) {
    Image tinted;
    tint_coverage(tinted, coverage_of(3, 3, {0, 1, 128, 255, 7, 9, 0, 0, 200}), int(0xFF123456));
    ASSERT_EQ(tinted.Bpp(), 4);
    ASSERT_EQ(tinted.Width(), 3);
    // Pixels lie in memory as blue, green, red, alpha. The top byte of the colour is ignored:
    // alpha is the coverage, here the 255 at index 3 of the list.
    const uint8_t expected[] = {0x56, 0x34, 0x12, 255};
    EXPECT_EQ(std::memcmp(tinted.PixelAt(0, 1), expected, 4), 0);
    EXPECT_EQ(tinted.PixelAt(2, 0)[3], 128);
    EXPECT_EQ(tinted.PixelAt(2, 2)[3], 200);

    Sprite untouched;  // no coverage: the sprite stays empty
    tint_coverage(untouched, Image(), 0xFFFFFF);
    EXPECT_EQ(untouched.Data(), nullptr);
}

TEST(GlyphSprites, DilateIsAPlusShapedSaturatingSpread) {
    Image outline;
    dilate_coverage(outline, coverage_of(3, 3, {0, 0, 0, 0, 100, 0, 0, 0, 0}));
    ASSERT_EQ(outline.Width(), 5);
    ASSERT_EQ(outline.Height(), 5);
    // A 3 x 3 box would also reach the diagonals.
    std::vector<uint8_t> expected(25, 0);
    expected[2 * 5 + 2] = 100;
    expected[1 * 5 + 2] = expected[3 * 5 + 2] = expected[2 * 5 + 1] = expected[2 * 5 + 3] = 100;
    EXPECT_EQ(bytes_of(outline), expected);

    // The image from above is reused and must shrink from 5 × 5 to 4 × 3. In the middle row 200 +
    // 100 is capped at 255 twice, while the corners stay 0.
    dilate_coverage(outline, coverage_of(2, 1, {200, 100}));
    EXPECT_EQ(bytes_of(outline),
              (std::vector<uint8_t>{0, 200, 100, 0, 200, 255, 255, 100, 0, 200, 100, 0}));
}

// Horizontally the origin x is added to the pen and the origin y subtracted: 50 - 2 = 48 and 30 -
// 20 = 10.
TEST(GlyphSprites, PlacementHorizontalAndVertical) {
    Glyph glyph;
    glyph.position_x = 50;
    glyph.position_y = 30;
    glyph.origin_x = -2;
    glyph.origin_y = 20;
    Sprite across;
    place_glyph_sprite(across, glyph, false);
    EXPECT_TRUE(across.alpha);
    EXPECT_EQ(across.x, 48);
    EXPECT_EQ(across.y, 10);
    Sprite down;
    place_glyph_sprite(down, glyph, true);
    EXPECT_EQ(down.x, -2 - 30);  // origin x − pen y: later lines stand further left
    EXPECT_EQ(down.y, 50 - 20);  // pen x − origin y
}

TEST(GlyphSprites, DrawingTintedCoverageEqualsDrawingTheTintedSprite) {
    Image coverage;
    coverage.Create(1, 13, 7);
    for (unsigned i = 0; i < coverage.Size(); ++i) coverage.Data()[i] = uint8_t(i * 41 + 3);
    // The first two pixels are pinned to full and zero coverage, the two ends of the blend.
    coverage.Data()[0] = 255;
    coverage.Data()[1] = 0;
    Image background;
    background.Create(4, 20, 12);
    for (unsigned i = 0; i < background.Size(); ++i) background.Data()[i] = uint8_t(i * 29 + 7);

    struct Case {
        int64_t x, y;
    };
    // Inside, across every edge, fully outside, and far beyond the int range.
    const Case cases[] = {{0, 0},  {3, 2},  {-5, 1},
                          {1, -4}, {15, 8}, {-13, 0},
                          {20, 0}, {0, 12}, {int64_t(1) << 40, 0},
                          {9, -6}};
    for (const Case& c : cases) {
        for (int colour : {0x123456, int(0xFFABCDEF)}) {
            Image expected;
            expected.Copy(background);
            Sprite sprite;
            tint_coverage(sprite, coverage, colour);
            // This path skips place_glyph_sprite, which would set the flag, so it is set by hand.
            sprite.alpha = true;
            // An x of 2^40 doesn't fit Draw's int, and a cast could bring it back onto the image.
            // The background stays as it is, which is the expected result there.
            if (c.x < (int64_t(1) << 31)) expected.Draw(int(c.x), int(c.y), sprite);
            Image drawn;
            drawn.Copy(background);
            std::vector<uint32_t> row;
            draw_tinted_coverage(drawn, c.x, c.y, coverage, colour, row);
            EXPECT_EQ(bytes_of(drawn), bytes_of(expected)) << c.x << "," << c.y;
        }
    }
}

TEST(Kinsoku, SetsHoldExactlyTheirCharacters) {
    struct Case {
        bool (*member)(unsigned);
        const char8_t* text;
        std::vector<uint16_t> codes;
    };
    const Case cases[] = {
        {KinsokuHanging, u8"、。，．", {0x8141, 0x8142, 0x8143, 0x8144}},
        {KinsokuOpening,
         u8"（〔［｛〈《「『【‘“",
         {0x8169, 0x816B, 0x816D, 0x816F, 0x8171, 0x8173, 0x8175, 0x8177, 0x8179, 0x8165, 0x8167}},
        {KinsokuClosing,
         u8"）〕］｝〉》」』】’”ゝゞヽヾ々？！：；♪",
         {0x816A, 0x816C, 0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178, 0x817A, 0x8166, 0x8168,
          0x8154, 0x8155, 0x8152, 0x8153, 0x8158, 0x8148, 0x8149, 0x8146, 0x8147, 0x81F4}},
        {KinsokuRepeat, u8"…‥―", {0x8163, 0x8164, 0x815C}},
    };
    for (const Case& c : cases) {
        std::string cp932;
        // Converting the text ties the characters to the listed codes, so the two columns of the
        // table check each other.
        ASSERT_TRUE(platform::utf8_to_cp932(reinterpret_cast<const char*>(c.text), cp932));
        EXPECT_EQ(string_to_char_codes(cp932), c.codes);
        // The count over all codes together with the check of each listed one proves the set
        // exact: an extra member breaks the count, a lacking one breaks both.
        size_t members = 0;
        for (unsigned code = 0; code <= 0xFFFF; ++code) members += c.member(code);
        EXPECT_EQ(members, c.codes.size());
        for (uint16_t code : c.codes) EXPECT_TRUE(c.member(code)) << std::hex << code;
    }
}

}  // namespace
