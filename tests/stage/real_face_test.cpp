// The rasterizer over the headless back end's real faces (IPA Gothic).
#include <gtest/gtest.h>

#include <string>

#include "stage/glyph_cache.h"
#include "stage/glyph_rasterizer.h"
#include "tests/support/log_capture.h"

namespace {

// Escapement and orientation get the same value, so the characters turn together with the line
// they stand on.
Glyph rasterize(LONG height, unsigned code, LONG escapement = 0) {
    GlyphRasterizer rasterizer;
    rasterizer.font.SetFace("IPAGothic");
    rasterizer.font.logfont.lfHeight = height;
    rasterizer.font.logfont.lfEscapement = escapement;
    rasterizer.font.logfont.lfOrientation = escapement;
    Glyph glyph;
    rasterizer.Rasterize(glyph, code);
    return glyph;
}

int ink(const Glyph& glyph) {
    int sum = 0;
    // Sums the coverage, so zero means that nothing was drawn.
    for (unsigned i = 0; i < glyph.coverage.Size(); ++i) sum += glyph.coverage.Data()[i];
    return sum;
}

TEST(GlyphRasterizerRealFace, KanaHasCoverageAndAdvance) {
    GlyphCache::Clear();
    const Glyph a = rasterize(-24, 0x82A0);  // あ
    EXPECT_EQ(a.advance, 24);
    // The test stops here on a null buffer, because ink below reads through Data().
    ASSERT_NE(a.coverage.Data(), nullptr);
    EXPECT_GT(a.coverage.Width(), 10);
    EXPECT_LE(a.coverage.Width(), 24);
    EXPECT_GT(ink(a), 0);
    EXPECT_GT(a.cell_height, 0);
}

TEST(GlyphRasterizerRealFace, VerticalTextAdvancesDownTheScreen) {
    // Escapement counts tenths of a degree, so 2700 is 270 degrees counterclockwise and the text
    // runs straight down. The advance stays 24, positive and the same as for horizontal text.
    const Glyph a = rasterize(-24, 0x82A0, 2700);
    EXPECT_EQ(a.advance, 24);
    EXPECT_GT(ink(a), 0);
}

TEST(GlyphRasterizerRealFace, SpaceIsBlank) {
    const Glyph space = rasterize(-24, ' ');
    EXPECT_EQ(space.coverage.Data(), nullptr);
    EXPECT_GT(space.advance, 0);
}

TEST(GlyphRasterizerRealFace, LargestSizeRasterisesAndOneMoreIsRefused) {
    GlyphCache::Clear();
    const Glyph big = rasterize(-2048, 0x82A0);
    EXPECT_GT(ink(big), 0);
    EXPECT_GT(big.advance, 2000);
    GlyphCache::Clear();  // the biggest glyph must not linger

    // The capture has to exist before the call that throws, as it holds just the lines logged
    // during its own life.
    test::LogCapture log;
    EXPECT_THROW(rasterize(-2049, 0x82A0), std::runtime_error);
    EXPECT_NE(log.last().find("windows error: GlyphRasterizer::Rasterize[73]"), std::string::npos)
        << log.last();
}

}  // namespace
