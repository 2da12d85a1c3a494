/*
 * Checks image-level drawing, filling and clipping against pixel values written out by hand or a
 * covered box worked out for each pixel. Small helpers build one-row or solid images from B, G, R,
 * A arrays, a test applies one operation, and the pixels are read back for comparison. Many
 * expected values depend on whether a pixel is processed singly or as one of a pair, so image
 * widths and x positions are part of what is tested. Changing a width or a start position can
 * therefore change the right answer.
 */
#include "image/pixel_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/image.h"

namespace {

// Pixels are written here as B, G, R, A like the stored bytes.
using bgra = std::array<int, 4>;

// Puts B in the lowest byte and A in the highest, the layout in which the colour arguments of the
// fills are written.
uint32_t value_of(bgra p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bgra at(const Image& image, int x, int y) {
    const uint8_t* p = image.PixelAt(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void put(Image& image, int x, int y, bgra p) {
    uint8_t* q = image.PixelAt(x, y);
    for (int k = 0; k < 4; ++k) q[k] = uint8_t(p[k]);
}

// The type parameter lets the same helper return a Sprite, whose alpha flag and offsets the tests
// then set themselves.
template <class T = Image>
T row_image(const std::vector<bgra>& pixels) {
    T image;
    image.Create(4, int(pixels.size()), 1);
    for (size_t i = 0; i < pixels.size(); ++i) put(image, int(i), 0, pixels[i]);
    return image;
}

template <class T = Image>
T solid(int w, int h, bgra p) {
    T image;
    image.Create(4, w, h);
    image.FillSolid(value_of(p));
    return image;
}

std::vector<bgra> row_of(const Image& image, int y = 0) {
    std::vector<bgra> out;
    for (int x = 0; x < image.Width(); ++x) out.push_back(at(image, x, y));
    return out;
}

bgra white(int a) { return {255, 255, 255, a}; }
const bgra black{0, 0, 0, 255};

// Six source pixels go over black at x = 0 and then at x = 1, and the move shifts the pairing by
// one pixel.
TEST(PixelOps, BlendFullPairsByDestinationPosition) {
    const Image source =
        row_image({white(255), white(128), white(255), white(128), white(255), white(0)});
    Image dest = solid(7, 1, black);
    // The first two pixels form a pair, so the opaque one is mixed at 255 and gives 254. The last
    // four are singles, where an opaque pixel is copied as 255. Alpha is mixed as well: 255 toward
    // 128 at weight 128 is 255 - 64 = 191.
    blit_blend_full(dest, 0, 0, source);
    EXPECT_EQ(row_of(dest), (std::vector<bgra>{{254, 254, 254, 255},
                                               {127, 127, 127, 191},
                                               {255, 255, 255, 255},
                                               {127, 127, 127, 191},
                                               {255, 255, 255, 255},
                                               {0, 0, 0, 255},
                                               black}));

    Image shifted = solid(7, 1, black);
    // At x = 1 the first pixel is a single head and is copied. The next two form the pair, so the
    // 254 moves to the third source pixel, and the remaining three are singles.
    blit_blend_full(shifted, 1, 0, source);
    EXPECT_EQ(row_of(shifted), (std::vector<bgra>{black,
                                                  {255, 255, 255, 255},
                                                  {127, 127, 127, 191},
                                                  {254, 254, 254, 255},
                                                  {127, 127, 127, 191},
                                                  {255, 255, 255, 255},
                                                  {0, 0, 0, 255}}));
}

TEST(PixelOps, SpriteDrawCompositesPairsAndSinglesDifferently) {
    const bgra d0{10, 20, 30, 0}, d1{10, 20, 30, 100}, s0{200, 100, 50, 0}, s1{200, 100, 50, 128};
    Sprite dest = row_image<Sprite>({d0, d1});
    dest.alpha = true;
    Sprite src = row_image<Sprite>({s0, s1});
    src.alpha = true;
    // Drawn together the pixels form a pair. The clear source over destination alpha 0 still has
    // weight 255, giving blue 10 + 189 = 199, and its alpha is (65535 - 255 * 255) >> 8 = 1. The
    // second pixel gets 45850 >> 8 = 179.
    dest.Draw(0, 0, src, 255);
    EXPECT_EQ(row_of(dest), (std::vector<bgra>{{199, 99, 49, 1}, {145, 77, 44, 179}}));

    Sprite one = row_image<Sprite>({d0});
    one.alpha = true;
    Sprite other = row_image<Sprite>({d1});
    other.alpha = true;
    Sprite s_one = row_image<Sprite>({s0});
    s_one.alpha = true;
    Sprite s_other = row_image<Sprite>({s1});
    s_other.alpha = true;
    // The same pixels drawn alone take their alpha from the rounded formula instead, giving 0 and
    // 178, while the colours stay the same.
    one.Draw(0, 0, s_one, 255);
    other.Draw(0, 0, s_other, 255);
    EXPECT_EQ(at(one, 0, 0), (bgra{199, 99, 49, 0}));
    EXPECT_EQ(at(other, 0, 0), (bgra{145, 77, 44, 178}));
}

TEST(PixelOps, CompositeSinglesUseTheTables) {
    // 128 over 128: weight 170 and alpha 192 when the pixel is done singly (the odd last one).
    Image dest = row_image({{0, 0, 0, 128}});
    const Image src = row_image({{255, 255, 255, 128}});
    // At weight 170 white over black gives 255 * 170 / 256 = 169 in each colour byte.
    blit_composite(dest, 0, 0, src, 255);
    EXPECT_EQ(at(dest, 0, 0), (bgra{169, 169, 169, 192}));
}

TEST(PixelOps, FillBlendsOrStoresByAlpha) {
    struct Case {
        bgra dest;
        uint32_t colour;
        int alpha;
        bgra expected;
    };
    // Alpha 100 gives 255 * 100 / 256 = 99. Alpha 128 becomes weight 129, so blue 200 gives 100
    // and a clear destination ends with alpha 129. At 255 the colour is exact but alpha becomes
    // 255; above 255 the value is stored whole, with its own alpha byte 0x12. Zero and below
    // change nothing.
    const Case cases[] = {
        {black, 0x00FFFFFF, 100, {99, 99, 99, 255}},
        {{0, 0, 0, 0}, 0x00326400 | 200, 128, {100, 50, 25, 129}},  // B 200, G 100, R 50
        {{9, 9, 9, 9}, 0x12345678, 255, {0x78, 0x56, 0x34, 255}},
        {{9, 9, 9, 9}, 0x12345678, 256, {0x78, 0x56, 0x34, 0x12}},
        {{9, 9, 9, 9}, 0x12345678, 1000, {0x78, 0x56, 0x34, 0x12}},
        {{9, 9, 9, 9}, 0x12345678, 0, {9, 9, 9, 9}},
        {{9, 9, 9, 9}, 0x12345678, -1, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        Image image = solid(3, 2, c.dest);
        image.Fill(c.colour, c.alpha);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(at(image, x, y), c.expected) << c.alpha;
    }
}

TEST(PixelOps, FillRectClipsToTheImage) {
    struct Case {
        int x, y, w, h;
        // An all-zero box means that nothing may be filled.
        int filled_x0, filled_y0, filled_x1, filled_y1;  // expected filled box, exclusive ends
    };
    // The extreme rows have edges that do not fit in 32 bits when x and w are added, such as
    // INT32_MAX + INT32_MAX; the result must still be an empty fill, not a wrapped rectangle.
    const Case cases[] = {
        {-5, -5, 10, 10, 0, 0, 5, 5},
        {2, 3, 0, 4, 0, 0, 0, 0},
        {8, 8, 10, 10, 8, 8, 12, 12},
        {12, 0, 5, 5, 0, 0, 0, 0},
        {1, 2, 3, 4, 1, 2, 4, 6},
        {-20, 0, 10, 3, 0, 0, 0, 0},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, 0},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Image image = solid(12, 12, black);
        // An alpha of 300 stores the colour unblended, so a filled pixel matches it exactly, alpha
        // byte included.
        image.FillRect(c.x, c.y, c.w, c.h, 0x11223344, 300);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inside =
                    x >= c.filled_x0 && x < c.filled_x1 && y >= c.filled_y0 && y < c.filled_y1;
                ASSERT_EQ(at(image, x, y), inside ? (bgra{0x44, 0x33, 0x22, 0x11}) : black)
                    << c.x << "," << c.y << " " << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

TEST(PixelOps, DrawClipsAndAddsOffsets) {
    // A 20×20 source whose pixel (x, y) carries its own coordinates, drawn opaquely.
    Sprite src;
    src.Create(4, 20, 20);
    // Because each pixel names its own position, a wrong source start shows up as well as a wrong
    // destination box.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) put(src, x, y, {x, y, 7, 255});

    struct Case {
        int x, y, offset_x, offset_y;
    };
    // The last case adds INT32_MAX and INT32_MIN to -1, so the sprite must appear with its first
    // column cut off. The two before it sum far outside the image and must draw nothing.
    const Case cases[] = {{-10, -10, 0, 0},
                          {0, 0, 5, 7},
                          {25, 3, 0, 0},
                          {-30, 0, 0, 0},
                          {0, 0, -10, -10},
                          {10, 15, 0, 0},
                          {0, 30, 0, 0},
                          {INT32_MAX, 0, INT32_MAX, 0},
                          {INT32_MIN, 0, INT32_MIN, 0},
                          {INT32_MAX, 0, INT32_MIN, 0}};
    for (const Case& c : cases) {
        src.x = c.offset_x;
        src.y = c.offset_y;
        Image dest = solid(24, 24, {1, 1, 1, 1});
        dest.Draw(c.x, c.y, src);
        // The sum is taken in 64 bits because position plus offset can leave the int range.
        const int64_t left = int64_t(c.x) + c.offset_x, top = int64_t(c.y) + c.offset_y;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const int64_t sx = x - left, sy = y - top;
                const bool covered = sx >= 0 && sx < 20 && sy >= 0 && sy < 20;
                const bgra expected = covered ? bgra{int(sx), int(sy), 7, 255} : bgra{1, 1, 1, 1};
                ASSERT_EQ(at(dest, x, y), expected) << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
}

TEST(PixelOps, OpaqueSpriteCopiesAllBytesOrMixesByOpacity) {
    Sprite src = row_image<Sprite>({{100, 200, 0, 0}});
    Image dest = row_image({{200, 100, 50, 77}});
    dest.Draw(0, 0, src);
    EXPECT_EQ(at(dest, 0, 0), (bgra{100, 200, 0, 0})) << "opacity 255 overwrites alpha too";

    Image half = row_image({{200, 100, 50, 77}});
    // The alpha byte is mixed like the colours, rounding down: 77 + floor(-77 * 128 / 256) = 77 -
    // 39 = 38.
    half.Draw(0, 0, src, 128);
    EXPECT_EQ(at(half, 0, 0), (bgra{150, 150, 25, 38}));

    for (int opacity : {0, -5}) {
        Image untouched = row_image({{200, 100, 50, 77}});
        untouched.Draw(0, 0, src, opacity);
        EXPECT_EQ(at(untouched, 0, 0), (bgra{200, 100, 50, 77})) << opacity;
    }
    Image above = row_image({{200, 100, 50, 77}});
    above.Draw(0, 0, src, 1000);
    EXPECT_EQ(at(above, 0, 0), (bgra{100, 200, 0, 0}));
}

TEST(PixelOps, DrawChoosesTheModeByAlphaFlags) {
    const bgra d{10, 20, 30, 100}, s{200, 100, 50, 128};
    struct Case {
        bool dest_alpha, src_alpha;
        bgra expected;
    };
    // Singles: copy overwrites; blend mixes alpha too, mix(100, 128, 128) = 114;
    // composite takes weight and alpha from the tables (dest 100, source 128).
    const Case cases[] = {{false, false, s},
                          {true, false, s},
                          {false, true, {105, 60, 40, 114}},
                          {true, true, {145, 77, 44, 178}}};
    // One-pixel rows keep the pair rules out of it, so only the two flags decide the result.
    for (const Case& c : cases) {
        Sprite dest = row_image<Sprite>({d});
        dest.alpha = c.dest_alpha;
        Sprite src = row_image<Sprite>({s});
        src.alpha = c.src_alpha;
        dest.Draw(0, 0, src, 255);
        EXPECT_EQ(at(dest, 0, 0), c.expected) << c.dest_alpha << c.src_alpha;
    }
    // Image::Draw always treats the destination as opaque.
    Image image = row_image({d});
    Sprite src = row_image<Sprite>({s});
    src.alpha = true;
    image.Draw(0, 0, src);
    EXPECT_EQ(at(image, 0, 0), (bgra{105, 60, 40, 114}));
}

TEST(PixelOps, BlendRowSingleRoundsUpWherePairsDoNot) {
    // White at alpha 1 and opacity 254: a single pixel uses a' = 1, a pair a' = 0.
    Image single = row_image({{0, 0, 0, 255}});
    // The single weight 1 leaves the colour at 255 / 256 = 0 but lowers alpha by one, from 255
    // toward 1. That alpha is the only visible sign of the rounding.
    blit_blend(single, 0, 0, row_image({white(1)}), 254);
    EXPECT_EQ(at(single, 0, 0), (bgra{0, 0, 0, 254}));

    Image paired = solid(3, 1, black);
    // Three pixels make one pair and one tail pixel, so only the last one changes.
    blit_blend(paired, 0, 0, row_image({white(1), white(1), white(1)}), 254);
    EXPECT_EQ(row_of(paired), (std::vector<bgra>{black, black, {0, 0, 0, 254}}));
}

TEST(PixelOps, EmptyOrMaskImagesChangeNothing) {
    Image mask;
    mask.Create(1, 8, 8);
    // One nonzero byte among zeros lets the later check notice a clear as well as a fill.
    mask.Data()[3] = 5;
    Sprite sprite = solid<Sprite>(4, 4, white(255));
    Image dest = solid(8, 8, black);
    Image empty;

    // A one-byte-per-pixel image must be refused both as source and as destination, and an image
    // without pixels must be accepted quietly in either role.
    dest.Draw(0, 0, Sprite());
    blit_copy(dest, 0, 0, mask, 255);
    blit_blend(dest, 0, 0, mask, 255);
    blit_composite(dest, 0, 0, mask, 255);
    blit_blend_full(dest, 0, 0, mask);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(at(dest, x, y), black);

    blit_copy(mask, 0, 0, sprite, 255);
    blit_blend_full(mask, 0, 0, sprite);
    mask.Fill(0xFFFFFFFF, 300);
    mask.FillSolid(0xFFFFFFFF);
    mask.FillRect(0, 0, 8, 8, 0xFFFFFFFF, 100);
    for (unsigned i = 0; i < mask.Size(); ++i) ASSERT_EQ(mask.Data()[i], i == 3 ? 5 : 0) << i;

    empty.Fill(0xFFFFFFFF, 300);
    empty.FillSolid(1);
    empty.FillRect(0, 0, 1, 1, 1, 1);
    blit_copy(empty, 0, 0, sprite, 255);
    EXPECT_EQ(empty.Data(), nullptr);
}

// The position, size and source start go in by reference and come back narrowed. At (-2, -3) the
// 6x5 source loses two columns and three rows, leaving 4x2 read from (2, 3); at (7, 6) the 10x8
// destination leaves room for 3x2.
TEST(PixelOps, ClipBlitNarrowsToBothImages) {
    Image dest, src;
    dest.Create(4, 10, 8);
    src.Create(4, 6, 5);
    struct Case {
        int64_t x, y;
        bool draws;
        int64_t cx, cy, w, h, sx, sy;
    };
    const Case cases[] = {
        {0, 0, true, 0, 0, 6, 5, 0, 0},
        {-2, -3, true, 0, 0, 4, 2, 2, 3},
        {7, 6, true, 7, 6, 3, 2, 0, 0},
        {10, 0, false, 0, 0, 0, 0, 0, 0},
        {-6, 0, false, 0, 0, 0, 0, 0, 0},
        {0, -5, false, 0, 0, 0, 0, 0, 0},
        {int64_t(INT32_MAX) * 2, 0, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int64_t x = c.x, y = c.y, w = src.Width(), h = src.Height(), sx = 0, sy = 0;
        ASSERT_EQ(clip_blit(dest, src, x, y, w, h, sx, sy), c.draws) << c.x << "," << c.y;
        // When nothing is to be drawn only the return value is checked, so callers should not
        // count on the other values.
        if (!c.draws) continue;
        EXPECT_EQ((std::array<int64_t, 6>{x, y, w, h, sx, sy}),
                  (std::array<int64_t, 6>{c.cx, c.cy, c.w, c.h, c.sx, c.sy}))
            << c.x << "," << c.y;
    }
}

}  // namespace
