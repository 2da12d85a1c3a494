// Glyph outlines and metrics of the real fonts, with the values GDI gives for the same faces
// on Debian 12's FreeType 2.12.1 and IPA fonts 00303.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/media/face_resolver.h"
#include "platform/media/freetype_text.h"
#include "platform/system/system_error.h"
#include "platform/text/gdi.h"

namespace {

using platform::CreateCompatibleDC;
using platform::CreateFontIndirect;
using platform::DeleteDC;
using platform::DeleteObject;
using platform::GetGlyphOutline;
using platform::GetTextMetrics;
using platform::SelectObject;

// A FIXED holds its fraction first and its whole part second, so {0, 8} is 8.0. The matrix scales
// both axes by eight and has no rotation or shear.
constexpr MAT2 kEightTimes{{0, 8}, {0, 0}, {0, 0}, {0, 8}};
const char kGothic[] = "ＭＳ ゴシック";  // CP932 in the build: 82 6C 82 72 20 83 53 ...

// The bits stay empty when the size is 0, as for a blank, or GDI_ERROR.
struct Outline {
    DWORD size = 0;
    GLYPHMETRICS metrics{};
    std::vector<uint8_t> bits;
};

// One font selected into one memory DC for the test's lifetime.
class Text {
public:
    // A negative height asks for the em height and a positive one for the cell height. Escapement
    // is in tenths of a degree, so 2700 is 270 degrees.
    Text(const char* face, LONG height, LONG escapement = 0) {
        LOGFONTA font{};
        font.lfHeight = height;
        font.lfEscapement = font.lfOrientation = escapement;
        font.lfCharSet = DEFAULT_CHARSET;
        // The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name
        // stays terminated even when it is cut.
        std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
        font_ = CreateFontIndirect(&font);
        dc_ = CreateCompatibleDC(nullptr);
        EXPECT_NE(font_, nullptr);
        EXPECT_NE(dc_, nullptr);
        previous_ = SelectObject(dc_, font_);
    }
    ~Text() {
        // GDI does not delete a font that is still selected into a DC, so the earlier object goes
        // back first.
        SelectObject(dc_, previous_);
        EXPECT_TRUE(DeleteObject(font_));
        EXPECT_TRUE(DeleteDC(dc_));
    }
    TEXTMETRICA metrics() const {
        TEXTMETRICA tm{};
        EXPECT_TRUE(GetTextMetrics(dc_, &tm));
        return tm;
    }
    // Works in two calls: a null buffer of size 0 asks for the byte count, then the same request
    // fills a buffer of exactly that size.
    Outline outline(UINT code) const {
        Outline out;
        out.size = GetGlyphOutline(dc_, code, GGO_BITMAP, &out.metrics, 0, nullptr, &kEightTimes);
        EXPECT_NE(out.size, GDI_ERROR) << std::hex << code;
        if (out.size == 0 || out.size == GDI_ERROR) return out;
        // The filler is not zero, so bytes the call fails to write, padding included, show up in
        // the comparisons.
        out.bits.assign(out.size, 0xCD);
        EXPECT_EQ(GetGlyphOutline(dc_, code, GGO_BITMAP, &out.metrics, out.size, out.bits.data(),
                                  &kEightTimes),
                  out.size);
        return out;
    }
    HDC dc() const { return dc_; }

private:
    HFONT font_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

TEST(GlyphIpaGothic, MetricsForEmAndCellHeights) {
    struct Case {
        LONG height;
        LONG tm_height, ascent, descent;
    };
    // An em of 24 gives a taller cell, 21 + 5 = 26, while a cell of 24 is split into 20 + 4.
    const Case cases[] = {{-24, 26, 21, 5}, {24, 24, 20, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        TEXTMETRICA tm = Text(kGothic, c.height).metrics();
        EXPECT_EQ(tm.tmHeight, c.tm_height);
        EXPECT_EQ(tm.tmAscent, c.ascent);
        EXPECT_EQ(tm.tmDescent, c.descent);
    }
}

TEST(GlyphIpaGothic, OutlinesAtEightTimesTheEm) {
    struct Case {
        UINT code;
        short inc_x, inc_y;
        UINT box_x, box_y;
        DWORD size;
    };
    // A full-width advance is 24 * 8 = 192 and a half-width one 96. The size is the row length
    // rounded up to four bytes, times the rows: 151 columns need 20 bytes, and 20 * 158 = 3160;
    // 173 columns need 24, and 24 * 175 = 4200.
    const Case cases[] = {
        {0x82A0, 192, 0, 151, 158, 3160},  // あ
        {0x8ABF, 192, 0, 173, 175, 4200},  // 漢
        {'A', 96, 0, 0, 0, 0},
        {' ', 96, 0, 1, 1, 0},
        {0x8140, 192, 0, 1, 1, 0},  // the full-width space
    };
    Text text(kGothic, -24);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        Outline o = text.outline(c.code);
        EXPECT_EQ(o.metrics.gmCellIncX, c.inc_x);
        EXPECT_EQ(o.metrics.gmCellIncY, c.inc_y);
        // A zero box in the table means that just the advance is checked, as for 'A'.
        if (c.box_x == 0) continue;
        EXPECT_EQ(o.metrics.gmBlackBoxX, c.box_x);
        EXPECT_EQ(o.metrics.gmBlackBoxY, c.box_y);
        EXPECT_EQ(o.size, c.size);
        // A blank reports a 1 by 1 box at the origin but needs no bitmap bytes.
        if (c.size == 0) {
            EXPECT_EQ(o.metrics.gmptGlyphOrigin.x, 0);
            EXPECT_EQ(o.metrics.gmptGlyphOrigin.y, 0);
        }
    }
    Outline a = text.outline(0x82A0);
    EXPECT_EQ(a.metrics.gmptGlyphOrigin.x, 20);
    // The top row lies 152 above the baseline and the box is 158 high, so the glyph reaches 6
    // below it.
    EXPECT_EQ(a.metrics.gmptGlyphOrigin.y, 152);
}

TEST(GlyphIpaGothic, RowsAreFourByteAlignedWithThePaddingClear) {
    Outline kan = Text(kGothic, -24).outline(0x8ABF);
    ASSERT_EQ(kan.size, 24u * 175u);
    int bits = 0;
    for (size_t row = 0; row < 175; ++row) {
        // Bytes 22 and 23 exist just to round the row up to four bytes. The buffer was filled with
        // 0xCD beforehand, so zeros here were written by the call.
        EXPECT_EQ(kan.bits[row * 24 + 22], 0) << row;
        EXPECT_EQ(kan.bits[row * 24 + 23], 0) << row;
        // 173 columns fill 21 bytes and 5 bits of the 22nd: the rest of it stays clear.
        EXPECT_EQ(kan.bits[row * 24 + 21] & 0x07, 0) << row;
        for (size_t i = 0; i < 24; ++i) bits += std::popcount(kan.bits[row * 24 + i]);
    }
    // With the padding clear, this is the number of black pixels in the glyph itself.
    EXPECT_EQ(bits, 11620);
}

TEST(GlyphIpaGothic, EscapementTurnsGlyphsClockwise) {
    // Against the unturned glyph, the advance moves from x to y and the 151 by 158 box becomes 158
    // by 151.
    Outline a = Text(kGothic, -24, 2700).outline(0x82A0);
    EXPECT_EQ(a.metrics.gmCellIncX, 0);
    EXPECT_EQ(a.metrics.gmCellIncY, 192);
    EXPECT_EQ(a.metrics.gmBlackBoxX, 158u);
    EXPECT_EQ(a.metrics.gmBlackBoxY, 151u);
}

TEST(GlyphIpaGothic, AtFacesStandDoubleByteGlyphsUprightInVerticalText) {
    const std::string vertical = std::string("@") + kGothic;
    Text text(vertical.c_str(), -24, 2700);

    Outline a = text.outline(0x82A0);
    // The box keeps its upright proportions although the advance runs down the page, unlike the
    // same glyph without the "@".
    EXPECT_EQ(a.metrics.gmBlackBoxX, 151u);
    EXPECT_EQ(a.metrics.gmBlackBoxY, 158u);
    EXPECT_EQ(a.metrics.gmCellIncX, 0);
    EXPECT_EQ(a.metrics.gmCellIncY, 192);
    // Inside the em box that hangs from the pen, centred across the cell.
    EXPECT_GE(a.metrics.gmptGlyphOrigin.x, -40);
    // The limits across the line are the cell metrics times eight: descent 5 * 8 = 40 on one side
    // and ascent 21 * 8 = 168 on the other.
    EXPECT_LE(a.metrics.gmptGlyphOrigin.x + 151, 168);
    EXPECT_LE(a.metrics.gmptGlyphOrigin.y, 0);
    // Together with the line above, this keeps all 158 rows within the 192 units below the pen, so
    // the top may lie between 0 and -34.
    EXPECT_GE(a.metrics.gmptGlyphOrigin.y - 158, -192);

    Outline comma = text.outline(0x8141);  // 、 takes its vertical form
    EXPECT_EQ(comma.metrics.gmBlackBoxX, 45u);
    EXPECT_EQ(comma.metrics.gmBlackBoxY, 49u);
    Outline plain_comma = Text(kGothic, -24, 2700).outline(0x8141);  // merely turned
    EXPECT_EQ(plain_comma.metrics.gmBlackBoxX, 48u);
    EXPECT_EQ(plain_comma.metrics.gmBlackBoxY, 45u);

    Outline letter = text.outline('A');  // single bytes turn with the text
    EXPECT_EQ(letter.metrics.gmBlackBoxX, 134u);
    EXPECT_EQ(letter.metrics.gmBlackBoxY, 88u);
}

TEST(GlyphIpaGothic, FaceNamesResolveThroughTheAliasTableOnly) {
    auto mincho = platform::resolve_face("ＭＳ 明朝");
    ASSERT_TRUE(mincho);
    // The resolved path may be a symbolic link, so the names are compared after following it.
    EXPECT_EQ(std::filesystem::canonical(mincho->path).filename(), "ipam.ttf") << mincho->path;
    EXPECT_EQ(Text("ＭＳ 明朝", -24).metrics().tmHeight, 26);

    auto gothic = platform::resolve_face(kGothic);
    ASSERT_TRUE(gothic);
    EXPECT_FALSE(gothic->vertical);
    // Script text is a family name, never fontconfig syntax.
    auto injected = platform::resolve_face("x:file=" + mincho->path);
    ASSERT_TRUE(injected);
    EXPECT_EQ(injected->path, gothic->path);
    EXPECT_TRUE(platform::resolve_face(std::string("@") + kGothic)->vertical);
}

TEST(GlyphIpaGothic, WindowsFaceNamesMapToTheirIpaFacesIgnoringAsciiCase) {
    struct Case {
        const char* face;
        const char* file;
    };
    // The empty name and an unknown one both end at ipag.ttf. Proportional faces, with the P in
    // either ASCII or full width, must reach the files ending in "p", not the fixed-width ones.
    const Case cases[] = {
        {"", "ipag.ttf"},
        {"ms gothic", "ipag.ttf"},
        {"MS PGothic", "ipagp.ttf"},
        {"MEIRYO", "ipagp.ttf"},
        {"メイリオ", "ipagp.ttf"},
        {"游ゴシック", "ipagp.ttf"},
        {"ＭＳ Ｐ明朝", "ipamp.ttf"},
        {"yu mincho", "ipamp.ttf"},
        {"MS Mincho", "ipam.ttf"},
        {"No Such Face", "ipag.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        auto face = platform::resolve_face(c.face);
        ASSERT_TRUE(face);
        EXPECT_EQ(std::filesystem::canonical(face->path).filename(), c.file) << face->path;
    }
}

// A size query and the bitmap call after it render the glyph once; any other call between
// them, or a bitmap call of its own, renders again, and the bits are the same either way.
TEST(GlyphIpaGothic, TheBitmapCallAfterItsQueryRendersNothingMore) {
    Text text(kGothic, -24);
    // This already fetches the glyph's bitmap, yet the first step below expects a new rendering: a
    // bitmap call uses up what its query prepared.
    const Outline fresh = text.outline(0x8EA0);
    ASSERT_GT(fresh.size, 0u);
    struct Step {
        UINT code;
        bool bitmap;
        uint64_t renderings;  // the renderings this call makes
    };
    // The order matters, since each count depends on the call before it. In the third row a query
    // for another glyph replaces the prepared one, so the bitmap of 0x8EA0 is rendered again.
    const std::vector<Step> steps = {
        {0x8EA0, false, 1}, {0x8EA0, true, 0},                      // query, then its bitmap
        {0x8EA0, true, 1},                                          // a bitmap call alone
        {0x8EA0, false, 1}, {0x82A0, false, 1}, {0x8EA0, true, 1},  // another glyph between
        {0x8EA0, false, 1}, {0x82A0, true, 1},                      // another glyph's bitmap
        {0x20, false, 1},   {0x20, true, 0},                        // a blank
    };
    // All steps share this buffer, so it has to be large enough for the bitmap of 0x82A0 too; a
    // buffer that is too small is answered with GDI_ERROR.
    std::vector<uint8_t> bits(fresh.size + 64);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        GLYPHMETRICS gm{};
        // Refilled each time, so that bits left by an earlier step cannot pass for this one's.
        std::fill(bits.begin(), bits.end(), 0xCD);
        const uint64_t before = platform::glyph_renderings();
        const DWORD answer = GetGlyphOutline(text.dc(), step.code, GGO_BITMAP, &gm,
                                             step.bitmap ? DWORD(bits.size()) : 0,
                                             step.bitmap ? bits.data() : nullptr, &kEightTimes);
        EXPECT_NE(answer, GDI_ERROR) << i;
        // The counter is compared as a difference because renderings from earlier calls are
        // already in it.
        EXPECT_EQ(platform::glyph_renderings() - before, step.renderings) << i;
        if (step.code == 0x8EA0) {
            EXPECT_EQ(answer, fresh.size) << i;
            EXPECT_EQ(std::memcmp(&gm, &fresh.metrics, sizeof gm), 0) << i;
            if (step.bitmap) {
                EXPECT_EQ(std::vector<uint8_t>(bits.begin(), bits.begin() + answer), fresh.bits)
                    << i;
            }
        }
    }
}

// Heights at the ends of the LONG range: the metrics are still answered, without wrapping
// round, and no outline is made at such a size.
TEST(GlyphIpaGothic, MetricsOfExtremeHeightsDoNotWrap) {
    // The minimum has no positive counterpart in a LONG, so negating it would overflow. At the
    // maximum, a cell taller than the em, as 26 is to 24, no longer fits the type.
    for (LONG height : {std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::min() + 1,
                        std::numeric_limits<LONG>::max(), LONG(-1500000000)}) {
        Text text(kGothic, height);
        const TEXTMETRICA tm = text.metrics();
        EXPECT_GT(tm.tmAscent, 0) << height;
        EXPECT_GT(tm.tmDescent, 0) << height;
        // If the sum of ascent and descent wrapped round, the height would come out below at least
        // one of them.
        EXPECT_GE(tm.tmHeight, tm.tmAscent) << height;
        EXPECT_GE(tm.tmHeight, tm.tmDescent) << height;
        EXPECT_GE(tm.tmInternalLeading, 0) << height;
        GLYPHMETRICS gm{};
        // Even the size query is refused, so a caller learns of the failure before allocating
        // anything.
        EXPECT_EQ(GetGlyphOutline(text.dc(), 0x82A0, GGO_BITMAP, &gm, 0, nullptr, &kEightTimes),
                  GDI_ERROR)
            << height;
    }
}

TEST(GlyphIpaGothic, RefusesSmallBuffersAndHugeSizes) {
    Text text(kGothic, -24);
    GLYPHMETRICS gm{};
    // Four bytes, where this glyph needs 3160 at this size and scale.
    uint8_t small[4];
    EXPECT_EQ(GetGlyphOutline(text.dc(), 0x82A0, GGO_BITMAP, &gm, 4, small, &kEightTimes),
              GDI_ERROR);
    // Scaled by eight, this em would be 40000 pixels high. Its call must stay the last one before
    // LastError is read, since the checks below are about this failure.
    Text huge(kGothic, -5000);
    EXPECT_EQ(GetGlyphOutline(huge.dc(), 0x82A0, GGO_BITMAP, &gm, 0, nullptr, &kEightTimes),
              GDI_ERROR);
    // The font library's code, marked as no system error number.
    EXPECT_EQ(platform::LastError() & platform::kOwnCodeBit, platform::kOwnCodeBit);
    // The marker bit alone is not enough: a code has to remain once it is masked off.
    EXPECT_NE(platform::LastError() & ~platform::kOwnCodeBit, 0u);
}

}  // namespace
