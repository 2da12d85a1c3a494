/*
 * Builds small bitmaps in memory, loads them and compares the frames, pixels and log lines with
 * values worked out by hand. The bitmap tests cover row order, palettes, rows that end early and
 * headers that must be refused. The loading tests then pin what each entry point does to its
 * output object: a failed ReadFrames empties it, while a failed ReadSprite or ReadImage leaves it
 * as it was. The last tests check the pixel helpers, with marker bytes behind the output to catch
 * writes past the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "image/bmp_in.h"
#include "image/pixel_convert.h"
#include "tests/image/load_helpers.h"
#include "tests/support/log_capture.h"

namespace {

using fixture::bgra;
using fixture::bmp_desc;
using fixture::bmp_file;
using fixture::bytes;
using fixture::failed_load_log;
using fixture::load;
using fixture::pixels;
using testing::ElementsAre;

// Rows of 3 pixels of 24 bits: 9 bytes plus 3 of padding.
std::string rows_1_to_18() {
    bytes b;
    for (int v = 1; v <= 9; ++v) b.u8(v);
    // A row takes a multiple of 4 bytes in the file, so 9 bytes of pixels are filled up to 12.
    b.zeros(3);
    for (int v = 10; v <= 18; ++v) b.u8(v);
    b.zeros(3);
    return b;
}

// A positive height means that the file stores the bottom row first. The values 10 to 18 come
// second in the file and must therefore come out as the top row.
TEST(BmpReader, BottomUp24BitRowsGoLastRowFirst) {
    Frames frames =
        load(bmp_file({.width = 3, .height = 2, .bit_count = 24, .rows = rows_1_to_18()}));
    ASSERT_EQ(frames.frames.size(), 1u);
    // The container has a buffer of its own besides those of its frames, and a plain bitmap leaves
    // it unallocated. The canvas size likewise stays 0.
    EXPECT_EQ(frames.Data(), nullptr);
    const Frame& f = frames.frames[0];
    EXPECT_EQ(f.Width(), 3);
    EXPECT_EQ(f.Height(), 2);
    EXPECT_FALSE(f.alpha);
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(f.y, 0);
    EXPECT_TRUE(f.name.empty());
    EXPECT_TRUE(f.properties.empty());
    EXPECT_THAT(pixels(f),
                ElementsAre(bgra{10, 11, 12, 255}, bgra{13, 14, 15, 255}, bgra{16, 17, 18, 255},
                            bgra{1, 2, 3, 255}, bgra{4, 5, 6, 255}, bgra{7, 8, 9, 255}));
    EXPECT_EQ(frames.canvas_width, 0);
    EXPECT_EQ(frames.canvas_height, 0);
}

// The same row bytes as in the bottom-up test, so only the sign of the height can account for the
// swapped rows. The frame's own height is 2, not -2.
TEST(BmpReader, NegativeHeightIsTopDown) {
    Frames frames =
        load(bmp_file({.width = 3, .height = -2, .bit_count = 24, .rows = rows_1_to_18()}));
    EXPECT_THAT(pixels(frames.frames[0]),
                ElementsAre(bgra{1, 2, 3, 255}, bgra{4, 5, 6, 255}, bgra{7, 8, 9, 255},
                            bgra{10, 11, 12, 255}, bgra{13, 14, 15, 255}, bgra{16, 17, 18, 255}));
}

TEST(BmpReader, ThirtyTwoBitKeepsAlphaAndSetsTheFlag) {
    bytes rows;
    // The first pixel has alpha 0 and must keep its colour bytes: loading neither clears nor
    // premultiplies them.
    rows.u8(1).u8(2).u8(3).u8(0).u8(4).u8(5).u8(6).u8(128);
    Frames frames = load(bmp_file({.width = 2, .height = 1, .bit_count = 32, .rows = rows}));
    EXPECT_TRUE(frames.frames[0].alpha);
    EXPECT_THAT(pixels(frames.frames[0]), ElementsAre(bgra{1, 2, 3, 0}, bgra{4, 5, 6, 128}));
}

TEST(BmpReader, EightBitPaletteThenJumpToRowData) {
    // Two entries, then junk that only the jump to bfOffBits steps over. Index 5 lies past the
    // palette and becomes opaque black.
    bytes rows;
    // Three indices and one byte of padding. Index 1 picks 0x00445566, stored low byte first as 66
    // 55 44 00, which is already B, G, R order. The fourth byte is not taken as alpha, and the
    // result is opaque.
    rows.u8(1).u8(0).u8(5).u8(0);
    Frames frames = load(bmp_file({.width = 3,
                                   .height = 1,
                                   .bit_count = 8,
                                   .clr_used = 2,
                                   .palette = {0x00112233, 0x00445566},
                                   .gap = "junkjunk",
                                   .rows = rows}));
    EXPECT_FALSE(frames.frames[0].alpha);
    EXPECT_THAT(
        pixels(frames.frames[0]),
        ElementsAre(bgra{0x66, 0x55, 0x44, 255}, bgra{0x33, 0x22, 0x11, 255}, bgra{0, 0, 0, 255}));
}

TEST(BmpReader, PaletteCountAbove256ReadsTheFirst256) {
    std::vector<uint32_t> palette(300);
    for (uint32_t i = 0; i < 300; ++i) palette[i] = i * 0x010101u;
    bytes rows;
    // The file really holds 300 entries, so the rows begin 44 entries, or 176 bytes, after the
    // part of the palette that is read. Getting the right pixels proves that the reader skips that
    // remainder.
    rows.u8(255).u8(7).zeros(2);
    Frames frames = load(bmp_file({.width = 2,
                                   .height = 1,
                                   .bit_count = 8,
                                   .clr_used = 300,
                                   .palette = palette,
                                   .rows = rows}));
    EXPECT_THAT(pixels(frames.frames[0]),
                ElementsAre(bgra{255, 255, 255, 255}, bgra{7, 7, 7, 255}));
}

// clr_used stays at its default of 0 although all 256 entries are present. Index 200 lies far
// enough in to show that the full palette was read: its entry 0x00FF00C8 gives blue 200, green 0,
// red 255.
TEST(BmpReader, PaletteCountZeroMeans256) {
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i) palette[i] = 0x00FF0000u | i;
    bytes rows;
    rows.u8(200).zeros(3);
    Frames frames =
        load(bmp_file({.width = 1, .height = 1, .bit_count = 8, .palette = palette, .rows = rows}));
    EXPECT_THAT(pixels(frames.frames[0]), ElementsAre(bgra{200, 0, 255, 255}));
}

TEST(BmpReader, CutRowsRepeatTheLastRowAndAFirstShortRowIsZero) {
    // Three rows declared, one and a half present: top-down for an easy reading order.
    bytes rows;
    // The stride is 4 bytes, so the second row has just its first byte, 9. The other two keep the
    // values 2 and 3 of the row before, and the third row, wholly missing, repeats that mixture.
    rows.u8(1).u8(2).u8(3).zeros(1).u8(9);
    Frames frames = load(bmp_file({.width = 1, .height = -3, .bit_count = 24, .rows = rows}));
    EXPECT_THAT(pixels(frames.frames[0]),
                ElementsAre(bgra{1, 2, 3, 255}, bgra{9, 2, 3, 255}, bgra{9, 2, 3, 255}));

    // No earlier row exists to fill the gaps here, so all bytes after the 7 come out as zero.
    Frames first_short =
        load(bmp_file({.width = 2, .height = -1, .bit_count = 24, .rows = "\x07"}));
    EXPECT_THAT(pixels(first_short.frames[0]), ElementsAre(bgra{7, 0, 0, 255}, bgra{0, 0, 0, 255}));

    // Rows of 32 bits carry nothing over: the second row is zero instead of repeating 1, 2, 3, 4.
    // A change that sends both depths through one row buffer would break this.
    Frames wide =
        load(bmp_file({.width = 2, .height = -2, .bit_count = 32, .rows = "\x01\x02\x03\x04"}));
    EXPECT_THAT(pixels(wide.frames[0]), ElementsAre(bgra{1, 2, 3, 4}, bgra{0, 0, 0, 0},
                                                    bgra{0, 0, 0, 0}, bgra{0, 0, 0, 0}));
}

// A zero width or height is not an error. The load still yields one frame, so callers can index
// frame 0, but that frame has no pixel buffer.
TEST(BmpReader, ZeroSizeGivesOneEmptyFrame) {
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}}) {
        Frames frames = load(bmp_file({.width = w, .height = h, .bit_count = 24}));
        ASSERT_EQ(frames.frames.size(), 1u);
        EXPECT_EQ(frames.frames[0].Data(), nullptr);
    }
}

TEST(BmpReader, StartsWhereTheStreamStands) {
    const std::string file =
        bmp_file({.width = 3, .height = 2, .bit_count = 24, .rows = rows_1_to_18()});
    const std::string padded = "prefix" + file;
    fixture::named_in in(padded, "p");
    // The header gives 54 as the offset of the rows, but behind the six-byte prefix they stand at
    // stream position 60. The offset has to be counted from where the bitmap began.
    in.seek(6);
    Frames frames;
    ReadFrames(frames, in);
    EXPECT_THAT(pixels(frames.frames[0])[0], bgra({10, 11, 12, 255}));
}

TEST(BmpReader, HeaderErrorsAndCraftedSizes) {
    struct Case {
        const char* what;
        bmp_desc desc;
        std::string message;
    };
    // Each case spoils one header field. The width 0x40000001 is chosen because four bytes per
    // pixel make 2^32 + 4, which would wrap to 4 in 32 bits. INT_MIN has no positive counterpart
    // in an int, so it cannot simply be negated to get the row count.
    const Case cases[] = {
        {"V5 header",
         {.width = 1, .height = 1, .info_size = 124},
         "'bi.biSize' must be sizeof(BITMAPINFOHEADER)"},
        {"two planes", {.width = 1, .height = 1, .planes = 2}, "'bi.biPlanes' must be 1"},
        {"RLE", {.width = 1, .height = 1, .compression = 1}, "'bi.biCompression' must be BI_RGB"},
        {"16 bits", {.width = 1, .height = 1, .bit_count = 16}, "unsupported bpp"},
        {"4 bits", {.width = 1, .height = 1, .bit_count = 4}, "unsupported bpp"},
        {"width -1", {.width = -1, .height = 1}, "windows error: Buffer::Create["},
        {"width 0x40000001", {.width = 0x40000001, .height = 1}, "image too large"},
        {"height INT_MIN", {.width = 1, .height = INT_MIN}, "image too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log = failed_load_log(bmp_file(c.desc), "c.bmp");
        ASSERT_EQ(log.size(), 2u);
        // Compared as a prefix, since the Buffer::Create message goes on after its bracket with
        // text that is not pinned here.
        EXPECT_EQ(log[0].substr(0, c.message.size()), c.message);
        // Position 54 is the 14-byte file header plus 40 bytes of info header. Even the case that
        // declares 124 bytes is refused there, before anything further is read.
        EXPECT_EQ(log[1], "load error: c.bmp[54]");
    }
}

// ReadFrames would refuse these bytes as an unknown format, so the reader's own check can only be
// reached by calling ReadBmp. The 62 bytes cover both headers, which makes the type the reason for
// the failure and not the length.
TEST(BmpReader, FileTypeIsCheckedWhenCalledDirectly) {
    test::LogCapture log;
    std::string bytes_ = "XX" + std::string(60, '\0');
    fixture::named_in in(bytes_, "x");
    Frames out;
    EXPECT_THROW(ReadBmp(out, in), std::runtime_error);
    EXPECT_EQ(log.last(), "'bf.bfType' must be 0x4D42");
}

TEST(ImageLoading, FailedLoadResetsOutAndLogsTwoLines) {
    // Every field checked below is first given a value other than its default, so that the test
    // can tell a reset from a field never touched.
    Frames out;
    out.frames.resize(3);
    out.canvas_width = 9;
    out.loop_count = -1;
    out.Create(4, 2, 2);
    test::LogCapture log;
    // A JPEG that starts with a quantisation table is not among the accepted signatures. The zeros
    // make the stream long enough that it is not refused for being short.
    const std::string db = "\xFF\xD8\xFF\xDB" + std::string(20, '\0');
    fixture::named_in in(db, "db.jpg");
    EXPECT_THROW(ReadFrames(out, in), std::runtime_error);
    EXPECT_THAT(log.lines(), ElementsAre("unknown format", "load error: db.jpg[0]"));
    EXPECT_TRUE(out.frames.empty());
    EXPECT_EQ(out.Data(), nullptr);
    EXPECT_EQ(out.canvas_width, 0);
    EXPECT_EQ(out.loop_count, 0);
}

TEST(ImageLoading, ReadImageAndReadSpriteLeaveOutAloneOnFailure) {
    Sprite sprite;
    sprite.Create(4, 1, 1);
    sprite.alpha = true;
    sprite.x = 5;
    // Comparing the address, and not just the contents, shows that the sprite still owns the same
    // buffer.
    const uint8_t* before = sprite.Data();
    test::LogCapture log;
    const std::string junk = "nope";
    fixture::named_in in(junk, "j");
    EXPECT_THROW(ReadSprite(sprite, in), std::runtime_error);
    EXPECT_EQ(sprite.Data(), before);
    EXPECT_TRUE(sprite.alpha);
    EXPECT_EQ(sprite.x, 5);
    Image image;
    image.Create(4, 1, 1);
    // Back to the start, so that the second call meets the same four bytes as the first.
    in.seek(0);
    EXPECT_THROW(ReadImage(image, in), std::runtime_error);
    EXPECT_NE(image.Data(), nullptr);
}

TEST(ImageLoading, ReadSpriteTakesFrameZeroWithItsFlag) {
    bytes rows;
    rows.u8(1).u8(2).u8(3).u8(4);
    const std::string file = bmp_file({.width = 1, .height = 1, .bit_count = 32, .rows = rows});
    fixture::named_in in(file, "s");
    Sprite sprite;
    ReadSprite(sprite, in);
    EXPECT_TRUE(sprite.alpha);
    EXPECT_THAT(pixels(sprite), ElementsAre(bgra{1, 2, 3, 4}));
    in.seek(0);
    Image image;
    ReadImage(image, in);
    EXPECT_THAT(pixels(image), ElementsAre(bgra{1, 2, 3, 4}));
}

TEST(PixelHelpers, BgrToBgraTouchesExactlyNPixels) {
    // -1 and 0 must write nothing. The run up to 21 passes multiples of 4, 8 and 16 with every
    // remainder, where a loop working in blocks would have to finish single pixels.
    for (int n = -1; n <= 21; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> in(size_t(std::max(n, 0)) * 3);
        for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i + 1);
        // Eight extra bytes, the room of two pixels, hold 0xEE and must still do so afterwards.
        // The input values stop at 63, so none can be mistaken for the marker.
        std::vector<uint8_t> out(size_t(std::max(n, 0)) * 4 + 8, 0xEE);
        bgr_to_bgra(out.data(), in.data(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(out[4 * i + 0], in[3 * i + 0]);
            EXPECT_EQ(out[4 * i + 1], in[3 * i + 1]);
            EXPECT_EQ(out[4 * i + 2], in[3 * i + 2]);
            EXPECT_EQ(out[4 * i + 3], 0xFF);
        }
        for (size_t i = size_t(std::max(n, 0)) * 4; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
    }
}

TEST(PixelHelpers, FillPixelsTouchesExactlyNPixels) {
    for (int n = -1; n <= 35; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> out(size_t(std::max(n, 0)) * 4 + 8, 0xEE);
        // The colour is one 32-bit value with alpha in the top byte. Stored low byte first,
        // 0xFF102030 becomes 30 20 10 FF, the B, G, R, A order of the pixels.
        fill_pixels(out.data(), 0xFF102030u, n);
        for (int i = 0; i < n; ++i) {
            EXPECT_THAT(std::vector<uint8_t>(out.begin() + 4 * i, out.begin() + 4 * i + 4),
                        ElementsAre(0x30, 0x20, 0x10, 0xFF));
        }
        for (size_t i = size_t(std::max(n, 0)) * 4; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
    }
}

TEST(PixelHelpers, ByteOrderSwaps) {
    EXPECT_EQ(swap16(0x1234), 0x3412);
    EXPECT_EQ(swap32(0x12345678u), 0x78563412u);
}

}  // namespace
