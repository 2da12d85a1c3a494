/*
 * Checks how GlyphRasterizer turns the backend's 8x bitmap into a one-byte-per-pixel coverage
 * image, scales the metrics by 8 and spreads bold glyphs, and how GlyphCache saves it from asking
 * for the same bitmap twice. FakeGlyphs supplies the shapes and counts the calls, so a cache hit
 * shows as a bitmap count that stands still. The cache is reached through static calls and is
 * shared by the rasterizers, so a test that gives a used code a new shape or new text metrics
 * clears it first or works under a new fake. The expected coverage is either written out by hand
 * or computed by a slow model that follows the definition.
 */
#include "stage/glyph_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "stage/glyph_cache.h"
#include "tests/stage/fake_glyphs.h"
#include "tests/support/log_capture.h"

namespace {

using test::FakeGlyphs;
using test::FakeShape;
using test::outline_pitch;
using test::solid_shape;

// A blank has no data and gives an empty vector. All Size() bytes are returned, so the expected
// lists allow for no padding between rows.
std::vector<uint8_t> pixels(const Image& coverage) {
    const uint8_t* data = coverage.Data();
    return data ? std::vector<uint8_t>(data, data + coverage.Size()) : std::vector<uint8_t>();
}

// An 8 × 8 box with the first n bits set, row by row.
FakeShape box_with_bits(int n) {
    FakeShape shape = solid_shape(8, 8, 0, 0, 64);
    // The leftmost pixel is the top bit of its byte, and a row of 8 pixels still takes 4 bytes.
    // Pixel 10, for example, is mask 0x20 in byte 4.
    for (int i = 0; i < 64; ++i)
        if (i >= n) shape.bits[(i / 8) * outline_pitch(8)] &= uint8_t(~(0x80 >> (i % 8)));
    return shape;
}

TEST(GlyphRasterizer, CountsEachBoxOfTheEightfoldBitmap) {
    FakeGlyphs glyphs;
    struct Case {
        FakeShape shape;
        int width, height;
        std::vector<uint8_t> coverage;
    };
    // Each set pixel is worth 4: 63 of them give 252, and 64 would give 256, which is capped at
    // 255. Partial boxes round the size up, so 9 columns become 2, the second with 8 set pixels
    // worth 32; 5 rows of 8 give 40 × 4 = 160.
    const Case cases[] = {
        {box_with_bits(1), 1, 1, {4}},
        {box_with_bits(63), 1, 1, {252}},
        {box_with_bits(64), 1, 1, {255}},
        // 9 source columns: the second output column holds one of them.
        {solid_shape(9, 8, 0, 0, 72), 2, 1, {255, 32}},
        // 5 source rows: the rest of the box counts as empty.
        {solid_shape(16, 5, 0, 0, 64), 2, 1, {160, 160}},
        // Wider than one 8-column step, two output rows.
        {solid_shape(80, 16, 0, 0, 64), 10, 2, std::vector<uint8_t>(20, 255)},
    };
    GlyphRasterizer rasterizer;
    // Each case takes a new code, as a repeated one could be answered from the cache with the
    // earlier shape.
    UINT code = 0x41;
    for (const Case& c : cases) {
        SCOPED_TRACE(code);
        glyphs.shapes[code] = c.shape;
        Glyph glyph;
        rasterizer.Rasterize(glyph, code++);
        EXPECT_EQ(glyph.coverage.Bpp(), 1);
        EXPECT_EQ(glyph.coverage.Width(), c.width);
        EXPECT_EQ(glyph.coverage.Height(), c.height);
        EXPECT_EQ(pixels(glyph.coverage), c.coverage);
    }
}

TEST(GlyphRasterizer, ScalesMetricsDownTruncatingTowardZero) {
    FakeGlyphs glyphs;
    glyphs.text_metrics.tmHeight = 31;
    glyphs.text_metrics.tmAscent = 27;
    struct Case {
        int origin_x, origin_y;
        short inc_x, inc_y;
        int expect_origin_x, expect_origin_y, expect_advance;
    };
    // Division drops the fraction toward zero: -13 / 8 is -1, and -7 / 8 is 0. The advance comes
    // from the larger increment, so -80 and 40 give 40 / 8 = 5; read as unsigned, -80 would win.
    const Case cases[] = {
        {-13, 13, 192, 0, -1, 1, 24},
        {-8, -7, 0, 192, -1, 0, 24},   // a rotated font advances by the y increment
        {15, -17, -80, 40, 1, -2, 5},  // the increments compare as signed values
        {0, 160, -8, -16, 0, 20, -1},
    };
    GlyphRasterizer rasterizer;
    for (const Case& c : cases) {
        glyphs.shapes[0x8282] = solid_shape(8, 8, c.origin_x, c.origin_y, c.inc_x, c.inc_y);
        // All cases share one code and one font, so without this the second case would get the
        // metrics of the first.
        GlyphCache::Clear();
        Glyph glyph;
        rasterizer.Rasterize(glyph, 0x8282);
        EXPECT_EQ(glyph.origin_x, c.expect_origin_x) << c.origin_x;
        EXPECT_EQ(glyph.origin_y, c.expect_origin_y) << c.origin_y;
        EXPECT_EQ(glyph.advance, c.expect_advance) << c.inc_x << "," << c.inc_y;
        // The cell height and the ascent come from the text metrics and are not divided by 8.
        EXPECT_EQ(glyph.cell_height, 31);
        EXPECT_EQ(glyph.ascent, 27);
    }
}

TEST(GlyphRasterizer, BlankSetsMetricsAndLeavesTheCoverage) {
    FakeGlyphs glyphs;
    FakeShape blank;
    blank.metrics.gmBlackBoxX = 1;
    blank.metrics.gmBlackBoxY = 1;
    blank.metrics.gmCellIncX = 96;
    glyphs.shapes[' '] = blank;
    GlyphRasterizer rasterizer;
    for (int pass = 0; pass < 2; ++pass) {  // a miss, then a hit
        Glyph fresh;
        rasterizer.Rasterize(fresh, ' ');
        EXPECT_EQ(fresh.coverage.Data(), nullptr);
        EXPECT_EQ(fresh.advance, 12);
        EXPECT_EQ(fresh.cell_height, 24);
        Glyph used;
        // A glyph that already holds pixels keeps them, in the same storage, when a blank is
        // rasterized into it. Only the metrics of such a glyph describe the blank.
        used.coverage.Create(1, 3, 3);
        const uint8_t* before = used.coverage.Data();
        rasterizer.Rasterize(used, ' ');
        EXPECT_EQ(used.coverage.Data(), before);
    }
    // The size query alone tells that a glyph is blank, so its bitmap is never asked for.
    EXPECT_EQ(glyphs.bitmap_calls, 0);
}

TEST(GlyphRasterizer, BoldSpreadsCoverageRightByUpToEightPixels) {
    FakeGlyphs glyphs;
    // One output column of 64 (16 of 64 bits), and two of 255 and 32.
    FakeShape thin = solid_shape(8, 2, 0, 0, 64);
    glyphs.shapes['i'] = thin;
    glyphs.shapes['m'] = solid_shape(9, 8, 0, 0, 72);
    struct Case {
        int tm_height;
        UINT code;
        std::vector<uint8_t> row;
    };
    // The spread is tmHeight / 50 + 1: 49 gives 1, 50 gives 2, 450 gives 10 and -60 gives 0. The
    // image widens by the full spread, but a column reaches only 8 to its right, so 450 makes 11
    // columns with 9 filled. For 'm' at 49 the middle column is 255 + 32, capped at 255, and the
    // last one is the 32 alone.
    const Case cases[] = {
        {49, 'i', {64, 64}},
        {50, 'i', {64, 64, 64}},
        {450, 'i', {64, 64, 64, 64, 64, 64, 64, 64, 64, 0, 0}},
        {49, 'm', {255, 255, 32}},
        {-60, 'i', {64}},  // no spread below one
        // The platform's largest em: a spread of 45 from one column, far past the 8x row's
        // 4-byte padding.
        {2200, 'i',
         [] {
             std::vector<uint8_t> row(46, 0);
             std::fill(row.begin(), row.begin() + 9, 64);
             return row;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tm_height);
        glyphs.text_metrics.tmHeight = c.tm_height;
        GlyphCache::Clear();
        GlyphRasterizer rasterizer;
        rasterizer.bold = 1;
        Glyph glyph;
        rasterizer.Rasterize(glyph, c.code);
        EXPECT_EQ(pixels(glyph.coverage), c.row);
        // The cache still holds the bold result for this code and font, so the plain width shows
        // that the flag tells the two entries apart.
        rasterizer.bold = 0;
        Glyph plain;
        rasterizer.Rasterize(plain, c.code);
        EXPECT_EQ(plain.coverage.Width(), c.code == 'i' ? 1 : 2);
    }
}

// The short glyph fills 4 of the 8 rows in each box: 32 pixels × 4 = 128. If set rows of the tall
// glyph were still in the buffer below them, the result would be 255.
TEST(GlyphRasterizer, ShortGlyphAfterTallOneSeesNoStaleBits) {
    FakeGlyphs glyphs;
    glyphs.shapes['T'] = solid_shape(64, 64, 0, 0, 64);
    glyphs.shapes['s'] = solid_shape(64, 4, 0, 0, 64);  // half of each box
    GlyphRasterizer rasterizer;
    Glyph tall;
    rasterizer.Rasterize(tall, 'T');
    Glyph short_one;
    rasterizer.Rasterize(short_one, 's');
    EXPECT_EQ(pixels(short_one.coverage), std::vector<uint8_t>(8, 128));
}

TEST(GlyphRasterizer, FailuresRaiseAndReselectThePreviousObject) {
    struct Case {
        // A pointer to a member lets the table choose which of the fake's failure flags to raise.
        bool FakeGlyphs::*failure;
        // The number the log prints in brackets after the method name; it must match the
        // rasterizer's own text exactly.
        int line;
    };
    const Case cases[] = {
        {&FakeGlyphs::fail_metrics, 65},
        {&FakeGlyphs::fail_size, 73},
        {&FakeGlyphs::fail_bitmap, 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FakeGlyphs glyphs;
        glyphs.shapes['A'] = solid_shape(8, 8, 0, 0, 64);
        test::LogCapture log;
        GlyphRasterizer rasterizer;
        glyphs.*c.failure = true;
        Glyph glyph;
        EXPECT_THROW(rasterizer.Rasterize(glyph, 'A'), std::runtime_error);
        EXPECT_NE(log.last().find("windows error: GlyphRasterizer::Rasterize[" +
                                  std::to_string(c.line) + "] 0x0000002A"),
                  std::string::npos)
            << log.last();
        // The font must be deselected on the way out of an exception too, so the device context
        // holds its stock object again.
        EXPECT_EQ(glyphs.selected[rasterizer.dc.dc], &glyphs.stock);
        EXPECT_EQ(glyph.advance, c.line == 92 ? 8 : 0);  // the metrics came before the bitmap
        EXPECT_EQ(glyph.coverage.Data(), nullptr);
        // Nothing of the failure is kept: the next call asks the backend again.
        glyphs.*c.failure = false;
        // The same rasterizer and glyph are used again, so a failure may leave neither a broken
        // state nor a cached entry.
        rasterizer.Rasterize(glyph, 'A');
        EXPECT_EQ(pixels(glyph.coverage), std::vector<uint8_t>{255});
        EXPECT_EQ(glyphs.selected[rasterizer.dc.dc], &glyphs.stock);
    }
}

// Added in 32 bits, both sizes would wrap and round to 0. In 64 bits each side is 0x20000000, a
// product no buffer can hold, so the allocation raises before any bitmap is asked for.
TEST(GlyphRasterizer, HugeBlackBoxRaisesInsteadOfWrapping) {
    FakeGlyphs glyphs;
    FakeShape huge;
    huge.metrics.gmBlackBoxX = 0xFFFFFFFF;  // 32-bit (x + 7) / 8 would give 0
    huge.metrics.gmBlackBoxY = 0xFFFFFFF9;
    huge.bits.assign(16, 0xFF);
    glyphs.shapes['W'] = huge;
    test::LogCapture log;
    GlyphRasterizer rasterizer;
    Glyph glyph;
    EXPECT_THROW(rasterizer.Rasterize(glyph, 'W'), std::runtime_error);
    EXPECT_NE(log.last().find("Buffer::Create"), std::string::npos) << log.last();
    EXPECT_EQ(glyphs.bitmap_calls, 0);
    EXPECT_EQ(glyphs.selected[rasterizer.dc.dc], &glyphs.stock);
}

// The coverage straight from its definition: 4 × the set pixels of each 8 × 8 box (255 for a
// full one), then each pixel plus up to 8 of its left neighbours over w + spread columns.
std::vector<uint8_t> model_coverage(const FakeShape& shape, int spread) {
    const unsigned bx = shape.metrics.gmBlackBoxX, by = shape.metrics.gmBlackBoxY;
    const int w = int((bx + 7) / 8), h = int((by + 7) / 8);
    const size_t pitch = outline_pitch(bx);
    // Columns outside the glyph count as 0, which serves both the left neighbours of column 0 and
    // the extra columns of the spread. Rows stop at the black box, but columns are read up to the
    // full 8, so padding bits in the shape must be clear.
    auto box = [&](int x, int y) -> int {
        if (x < 0 || x >= w) return 0;
        int n = 0;
        for (unsigned sy = 8 * y; sy < 8u * y + 8 && sy < by; ++sy)
            for (unsigned sx = 8 * x; sx < 8u * x + 8; ++sx)
                n += (shape.bits[sy * pitch + sx / 8] >> (7 - sx % 8)) & 1;
        return std::min(255, 4 * n);
    };
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w + spread; ++x) {
            int sum = 0;
            // One cap after the sum gives the same as a cap after each addition, since no term is
            // negative.
            for (int k = 0; k <= std::min(spread, 8); ++k) sum += box(x - k, y);
            out.push_back(uint8_t(std::min(255, sum)));
        }
    return out;
}

TEST(GlyphRasterizer, RandomShapesMatchTheDefinition) {
    FakeGlyphs glyphs;
    // The seed is fixed and the generator is defined by the standard, so a failing case comes back
    // on each run.
    std::mt19937 random(20270101);
    for (int i = 0; i < 300; ++i) {
        const unsigned bx = 1 + random() % 200, by = 1 + random() % 120;
        FakeShape shape = solid_shape(bx, by, 0, 0, 64);
        // Masking can only clear bits, so padding that is clear in the solid shape stays clear.
        for (uint8_t& byte : shape.bits) byte &= uint8_t(random());
        // The remainder becomes an int before 100 is taken off, so heights run from -100 to 599.
        // That covers no spread at -50 and below, and up to 12 at the top, past the reach of 8
        // columns.
        const int tm_height = int(random() % 700) - 100;
        const bool bold = random() % 2;
        glyphs.text_metrics.tmHeight = tm_height;
        glyphs.shapes[1] = shape;
        GlyphCache::Clear();
        GlyphRasterizer rasterizer;
        rasterizer.bold = bold;
        Glyph glyph;
        rasterizer.Rasterize(glyph, 1);
        const int spread = bold && tm_height / 50 + 1 > 0 ? tm_height / 50 + 1 : 0;
        SCOPED_TRACE(std::to_string(bx) + "x" + std::to_string(by) + " spread " +
                     std::to_string(spread));
        EXPECT_EQ(glyph.coverage.Width(), int((bx + 7) / 8) + spread);
        EXPECT_EQ(pixels(glyph.coverage), model_coverage(shape, spread));
    }
}

TEST(GlyphCache, HitEqualsMissForEveryFontAndBoldFlag) {
    FakeGlyphs glyphs;
    glyphs.text_metrics.tmHeight = 100;  // bold spreads 3
    // Size, origin, advance and bits all depend on the code, so an entry returned for the wrong
    // code would differ somewhere.
    glyphs.shape_of = [](UINT code) {
        FakeShape shape = solid_shape(8 + code % 40, 8 + code % 23, int(code % 7) - 3,
                                      int(code % 50), short(code % 200));
        for (size_t i = 0; i < shape.bits.size(); ++i)
            shape.bits[i] &= uint8_t(0x5A ^ (i * 37 + code));
        return shape;
    };
    auto rasterize_all = [&](GlyphRasterizer& rasterizer) {
        std::vector<Glyph> out;
        for (UINT code = 0x8140; code < 0x8160; ++code) {
            // Each result goes into a new Glyph, so a hit has to fill in every field itself and
            // can't inherit one from an earlier call.
            out.emplace_back();
            rasterizer.Rasterize(out.back(), code);
        }
        return out;
    };
    for (int bold = 0; bold < 2; ++bold) {
        // The fake reports the same text metrics for both heights, so only the font description
        // can keep their entries apart.
        for (LONG height : {-24, -25}) {
            GlyphRasterizer rasterizer;
            rasterizer.bold = bold;
            rasterizer.font.logfont.lfHeight = height;
            const int calls = glyphs.bitmap_calls;
            const std::vector<Glyph> misses = rasterize_all(rasterizer);
            EXPECT_EQ(glyphs.bitmap_calls, calls + 32) << "a new font or flag misses";
            const std::vector<Glyph> hits = rasterize_all(rasterizer);
            EXPECT_EQ(glyphs.bitmap_calls, calls + 32) << "the second pass hits";
            for (size_t i = 0; i < hits.size(); ++i) {
                EXPECT_EQ(pixels(hits[i].coverage), pixels(misses[i].coverage));
                EXPECT_EQ(hits[i].coverage.Width(), misses[i].coverage.Width());
                EXPECT_EQ(hits[i].advance, misses[i].advance);
                EXPECT_EQ(hits[i].origin_x, misses[i].origin_x);
                EXPECT_EQ(hits[i].origin_y, misses[i].origin_y);
            }
        }
    }
    // Fonts are still made, selected and measured as without a cache.
    EXPECT_EQ(glyphs.fonts_made.size(), 4u);
}

// Both rasterizers use the default font and the same code, so the backend is the only thing that
// differs. Each one lives in its own block and is gone before the backend is switched.
TEST(GlyphCache, SwitchedBackendNeverSeesTheOldEntries) {
    FakeGlyphs first;
    first.shapes['A'] = solid_shape(8, 8, 0, 0, 64);
    FakeGlyphs second;  // installed now
    second.shapes['A'] = solid_shape(16, 8, 0, 0, 128);
    platform::set_text_backend(&first);
    Glyph glyph;
    {
        GlyphRasterizer rasterizer;
        rasterizer.Rasterize(glyph, 'A');
    }
    EXPECT_EQ(glyph.advance, 8);
    platform::set_text_backend(&second);
    {
        GlyphRasterizer rasterizer;
        rasterizer.Rasterize(glyph, 'A');
    }
    EXPECT_EQ(glyph.advance, 16);
    EXPECT_EQ(glyph.coverage.Width(), 2);
    EXPECT_EQ(second.bitmap_calls, 1);
}

TEST(GlyphCache, AFakeAtAReusedAddressGetsNoStaleEntries) {
    for (short advance : {64, 128, 192}) {
        FakeGlyphs glyphs;  // the same stack slot each time
        glyphs.shapes['A'] = solid_shape(8, 8, 0, 0, advance);
        GlyphRasterizer rasterizer;
        Glyph glyph;
        rasterizer.Rasterize(glyph, 'A');
        EXPECT_EQ(glyph.advance, advance / 8);
        // A single bitmap call shows that this fake was really asked; an entry found by address
        // alone would have returned the first advance.
        EXPECT_EQ(glyphs.bitmap_calls, 1);
    }
}

// Of 40 entries 31 stay, so codes 0 to 8 are gone and 9 to 39 remain. Code 39 is then answered
// without the backend, while code 0 has to be asked for again.
TEST(GlyphCache, EvictsTheLeastRecentlyUsedWithinItsBudget) {
    FakeGlyphs glyphs;
    // 1024 × 1024 coverage: 1 MiB an entry.
    const FakeShape big = solid_shape(8192, 8192, 0, 0, 64);
    glyphs.shape_of = [&big](UINT) { return big; };
    GlyphRasterizer rasterizer;
    Glyph glyph;
    for (UINT code = 0; code < 40; ++code) {
        rasterizer.Rasterize(glyph, code);
        // The second use comes before code 1 exists, so it doesn't make code 0 newer than any
        // later entry.
        if (code == 0) rasterizer.Rasterize(glyph, 0);  // code 0 used again: still evicted first
        EXPECT_LE(GlyphCache::ChargedBytes(), GlyphCache::kBudget);
    }
    EXPECT_EQ(GlyphCache::Count(), 31u);
    const int calls = glyphs.bitmap_calls;
    rasterizer.Rasterize(glyph, 39);
    EXPECT_EQ(glyphs.bitmap_calls, calls);
    rasterizer.Rasterize(glyph, 0);
    EXPECT_EQ(glyphs.bitmap_calls, calls + 1);
}

// A 2 × 2 coverage still takes a 4 KiB page of its own: the budget bounds the pages the entries
// occupy, not the bytes they use.
TEST(GlyphCache, SmallGlyphsCountTheWholePagesTheyOccupy) {
    FakeGlyphs glyphs;
    const FakeShape small = solid_shape(16, 16, 0, 0, 128);
    glyphs.shape_of = [&small](UINT) { return small; };
    GlyphRasterizer rasterizer;
    Glyph glyph;
    // The loop adds 100 codes more than the budget has pages, so a cache that charges a page each
    // must evict.
    const size_t pages = GlyphCache::kBudget / 4096;
    for (UINT code = 0; code < pages + 100; ++code) rasterizer.Rasterize(glyph, code);
    ASSERT_EQ(glyph.coverage.Size(), 4u);
    EXPECT_LE(GlyphCache::Count() * 4096, GlyphCache::kBudget);
    // The lower bound keeps a cache that holds almost nothing from passing.
    EXPECT_GE(GlyphCache::Count(), pages * 9 / 10);
}

}  // namespace
