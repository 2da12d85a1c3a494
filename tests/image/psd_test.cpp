/*
 * Builds small PSD files in memory from psd_desc, reads them back and compares the result with
 * values worked out by hand. Data goes from rgb_layer and psd_file into load, which returns a
 * Frames whose own pixels are the merged image and whose frames vector holds the layers. ModeName
 * and UnpackBits are also called alone, and ReadSprite and ReadPsd are reached through a named_in
 * stream. The last test damages one field per file and checks the two log lines a failed load
 * leaves. Strings that hold zero bytes need an explicit length or from_hex, because a plain
 * literal stops at the first zero.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "image/psd_in.h"
#include "tests/image/load_helpers.h"
#include "tests/image/psd_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/text.h"

namespace {

using fixture::bgra;
using fixture::bytes;
using fixture::failed_load_log;
using fixture::load;
using fixture::pixels;
using fixture::psd_channel;
using fixture::psd_desc;
using fixture::psd_file;
using fixture::psd_layer;
using test::BytesAre;
using test::from_hex;
using testing::ElementsAre;

// A 2x1 RGB merged image (10,20,30) (40,50,60).
const std::vector<std::string> merged_rgb = {"\x0A\x28", "\x14\x32", "\x1E\x3C"};

// Makes a layer one row high whose width is the length of r, so g and b must be as long as r. For
// example left 3 with two samples gives right 5, and top 4 gives bottom 5.
psd_layer rgb_layer(int32_t left, int32_t top, const std::string& r, const std::string& g,
                    const std::string& b, uint16_t compression = 0) {
    psd_layer l{.top = top, .left = left, .bottom = top + 1, .right = left + int32_t(r.size())};
    // Channel ids 0, 1 and 2 are red, green and blue. No 0xFFFF channel is added, so the layer
    // reads as opaque unless a test appends one.
    l.channels = {{0, compression, r}, {1, compression, g}, {2, compression, b}};
    return l;
}

TEST(PsdReader, RgbLayersAndTheMergedImage) {
    psd_layer first = rgb_layer(3, 4, "\x01\x02", "\x03\x04", "\x05\x06");
    // The length 2 is spelled out because the first sample is a zero byte, which would otherwise
    // end the string. Id 0xFFFF carries transparency, so the two pixels get alpha 0 and 0x80.
    first.channels.push_back({0xFFFF, 0, std::string("\x00\x80", 2)});
    first.name = "one";
    // A negative left edge must survive as a signed value, and compression 1 sends this layer
    // through the PackBits path while the first one is raw.
    psd_layer second = rgb_layer(-1, 0, "\x07", "\x08", "\x09", 1);
    second.name = "two";
    Frames frames =
        load(psd_file({.width = 2, .height = 1, .layers = {first, second}, .merged = merged_rgb}));
    EXPECT_EQ(frames.canvas_width, 2);
    EXPECT_EQ(frames.canvas_height, 1);
    EXPECT_FALSE(frames.alpha);
    // Samples are stored plane by plane as R, G, B but come back as B, G, R, A: the first pixel
    // takes 0x0A, 0x14 and 0x1E from the three planes and reads 30, 20, 10.
    EXPECT_THAT(pixels(frames), ElementsAre(bgra{30, 20, 10, 255}, bgra{60, 50, 40, 255}));
    ASSERT_EQ(frames.frames.size(), 2u);
    const Frame& a = frames.frames[0];
    const Frame& b = frames.frames[1];
    EXPECT_EQ(a.name, "one");
    EXPECT_EQ(a.x, 3);
    EXPECT_EQ(a.y, 4);
    EXPECT_TRUE(a.alpha);
    EXPECT_THAT(pixels(a), ElementsAre(bgra{5, 3, 1, 0}, bgra{6, 4, 2, 0x80}));
    EXPECT_EQ(b.name, "two");
    EXPECT_EQ(b.x, -1);
    // No transparency channel: opaque.
    EXPECT_THAT(pixels(b), ElementsAre(bgra{9, 8, 7, 255}));
}

TEST(PsdReader, LayerProperties) {
    psd_layer l = rgb_layer(0, 0, "\x01", "\x01", "\x01");
    l.opacity = 128;
    // Keys are four bytes long, so the trailing space belongs to the key and shows up again in the
    // Mode text.
    l.key = "mul ";
    // Flags 2 must give Visible "1" and flags 1, used for the next layer, must give "0": the two
    // values show which bit is read.
    l.flags = 2;
    l.clipping = 1;
    psd_layer hidden = rgb_layer(0, 0, "\x01", "\x01", "\x01");
    hidden.flags = 1;
    hidden.key = "sLit";
    psd_layer odd = rgb_layer(0, 0, "\x01", "\x01", "\x01");
    odd.key = "zzzz";
    odd.opacity = 0;
    Frames frames = load(psd_file({.layers = {l, hidden, odd}, .merged = merged_rgb}));
    const auto& p = frames.frames[0].properties;
    EXPECT_EQ(p.at("Group"), "1");
    // Mode is the key, a space and the name in parentheses. It is compared as bytes because the
    // name is in CP932, not in the encoding of this source.
    EXPECT_THAT(p.at("Mode"), BytesAre(from_hex("6d 75 6c 20 20 28 8f e6 8e 5a 29")));
    // The percentage is relative to 255 and is a whole number: 128 * 100 / 255 is about 50.2,
    // shown as 50.
    EXPECT_EQ(p.at("Opacity"), "128 (50%)");
    EXPECT_EQ(p.at("Visible"), "1");
    const auto& q = frames.frames[1].properties;
    EXPECT_EQ(q.at("Visible"), "0");
    EXPECT_EQ(q.at("Group"), "0");
    EXPECT_EQ(q.at("Opacity"), "255 (100%)");
    // Eight bytes cover the key, the space, the parenthesis and the first two-byte character of
    // the name. That character's second byte is 0x5C, the code of a backslash, so code that treats
    // the name as single bytes could mangle it.
    EXPECT_EQ(q.at("Mode").substr(0, 8), from_hex("73 4c 69 74 20 28 83 5c"));
    EXPECT_EQ(frames.frames[2].properties.at("Mode"), "zzzz (?\?\?)");
    EXPECT_EQ(frames.frames[2].properties.at("Opacity"), "0 (0%)");
}

TEST(PsdReader, ModeNamesAreCp932) {
    struct Case {
        const char* key;
        const char8_t* utf8;
    };
    const Case cases[] = {
        {"norm", u8"通常"},         {"diss", u8"ディザ合成"},   {"mul ", u8"乗算"},
        {"scrn", u8"スクリーン"},   {"over", u8"オーバーレイ"}, {"sLit", u8"ソフトライト"},
        {"hLit", u8"ハードライト"}, {"idiv", u8"覆い焼き"},     {"div ", u8"焼き込み"},
        {"dark", u8"比較（暗）"},   {"lite", u8"比較（明）"},   {"diff", u8"差の絶対値"},
        {"smud", u8"除外"},         {"hue ", u8"色相"},         {"sat ", u8"彩度"},
        {"colr", u8"カラー"},       {"lum ", u8"輝度"},         {"none", u8"???"}};
    for (const Case& c : cases) {
        // The CP932 result is turned into UTF-8 so that a failure prints readable text. The cast
        // is needed because u8 literals are char8_t and do not compare with std::string.
        EXPECT_EQ(test::cp932_to_utf8(psd_in::ModeName(c.key)),
                  reinterpret_cast<const char*>(c.utf8))
            << c.key;
    }
}

TEST(PsdReader, UnicodeNameReplacesTheRecordName) {
    psd_layer l = rgb_layer(0, 0, "\x01", "\x01", "\x01");
    l.name = "plain";
    // The "lsct" block comes first, so the reader has to step over it by its length before it
    // finds "luni". The name then replaces "plain" and is stored as CP932.
    l.blocks = fixture::psd_block("lsct", "abcd") + fixture::luni_block(u"表示");
    Frames frames = load(psd_file({.layers = {l}, .merged = merged_rgb}));
    EXPECT_THAT(frames.frames[0].name, BytesAre(from_hex("95 5c 8e a6")));
}

TEST(PsdReader, LayersWithoutPixelsAndMasksAreSkipped) {
    psd_layer group = rgb_layer(0, 0, "\x01\x02", "\x03\x04", "\x05\x06");
    // Flag 0x10 marks the layer as having no pixels of interest. It still yields a frame, so layer
    // indices stay in step, but with no pixel data and with alpha set, although its channels hold
    // samples.
    group.flags = 0x10;
    psd_layer masked = rgb_layer(0, 0, "\x07\x08", "\x09\x0A", "\x0B\x0C");
    // A mask with a rectangle of its own: more data than the layer's size.
    masked.channels.push_back({0xFFFE, 0, "mask bytes of another size"});
    // The mask channel must be skipped by its recorded length. If its bytes were read as samples,
    // or if its length were ignored, the colours of this layer or the merged image after it would
    // be wrong.
    masked.mask_data = std::string(20, '\x01');
    Frames frames = load(psd_file({.layers = {group, masked}, .merged = merged_rgb}));
    ASSERT_EQ(frames.frames.size(), 2u);
    EXPECT_EQ(frames.frames[0].Data(), nullptr);
    EXPECT_TRUE(frames.frames[0].alpha);
    EXPECT_THAT(pixels(frames.frames[1]), ElementsAre(bgra{11, 9, 7, 255}, bgra{12, 10, 8, 255}));
}

TEST(PsdReader, NegativeLayerCountCountsAsItsSize) {
    // Two layers are written with a count of -2. The reader has to use the absolute value,
    // otherwise it would find no layers and lose its place before the merged image.
    Frames frames = load(psd_file({.negative_count = true,
                                   .layers = {rgb_layer(0, 0, "\x01", "\x02", "\x03"),
                                              rgb_layer(0, 0, "\x04", "\x05", "\x06")},
                                   .merged = merged_rgb}));
    ASSERT_EQ(frames.frames.size(), 2u);
    EXPECT_THAT(pixels(frames.frames[1]), ElementsAre(bgra{6, 5, 4, 255}));
}

TEST(PsdReader, WithoutLayerSectionOneEmptyFrame) {
    Frames frames = load(psd_file({.layer_section = false, .merged = merged_rgb}));
    ASSERT_EQ(frames.frames.size(), 1u);
    EXPECT_EQ(frames.frames[0].Data(), nullptr);
    EXPECT_THAT(pixels(frames), ElementsAre(bgra{30, 20, 10, 255}, bgra{60, 50, 40, 255}));
}

TEST(PsdReader, MergedImageModesAndPackBits) {
    // The palette is three planes of 256 bytes, not 256 triples, so entry 7 has its red at 7,
    // green at 263 and blue at 519.
    std::string palette(768, '\0');
    palette[7] = 0x11;        // red of entry 7
    palette[256 + 7] = 0x22;  // green
    palette[512 + 7] = 0x33;  // blue
    struct Case {
        const char* what;
        psd_desc desc;
        std::vector<bgra> expected;
    };
    // Extra planes after those the mode needs must not change the pixels, and an indexed image
    // without a palette reads as opaque black for whatever index it holds.
    const Case cases[] = {
        {"gray",
         {.mode = 1, .layer_section = false, .merged = {"\x05\xFA"}},
         {{5, 5, 5, 255}, {250, 250, 250, 255}}},
        {"gray with extra channel",
         {.mode = 1, .layer_section = false, .merged = {"\x05\xFA", "\x01\x02"}},
         {{5, 5, 5, 255}, {250, 250, 250, 255}}},
        {"indexed",
         {.mode = 2,
          .color_data = palette,
          .layer_section = false,
          .merged = {std::string("\x07\x00", 2)}},
         {{0x33, 0x22, 0x11, 255}, {0, 0, 0, 255}}},
        {"indexed without colours",
         {.mode = 2, .layer_section = false, .merged = {"\x07\x09"}},
         {{0, 0, 0, 255}, {0, 0, 0, 255}}},
        {"rgb PackBits",
         {.layer_section = false, .merged_compression = 1, .merged = merged_rgb},
         {{30, 20, 10, 255}, {60, 50, 40, 255}}},
        {"rgb with alpha channel ignored",
         {.layer_section = false, .merged = {"\x0A\x28", "\x14\x32", "\x1E\x3C", "\x00\x00"}},
         {{30, 20, 10, 255}, {60, 50, 40, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THAT(pixels(load(psd_file(c.desc))), testing::ElementsAreArray(c.expected));
    }
}

TEST(PsdReader, UnpackBitsFollowsTheDocumentedExample) {
    // A header above 0x80 repeats the next byte 257 minus header times, and one below it copies
    // header plus one bytes. Here FE, 02, FD, 03 and F7 give 3, 3, 4, 4 and 10 bytes, which add up
    // to the 24 expected.
    const std::string packed = from_hex("FE AA 02 80 00 2A FD AA 03 80 00 2A 22 F7 AA");
    const std::string expected =
        from_hex("AA AA AA 80 00 2A AA AA AA AA 80 00 2A 22 AA AA AA AA AA AA AA AA AA AA");
    std::string out(expected.size(), '\0');
    psd_in::UnpackBits(reinterpret_cast<uint8_t*>(out.data()), int(out.size()),
                       reinterpret_cast<const uint8_t*>(packed.data()), int(packed.size()));
    EXPECT_THAT(out, BytesAre(expected));

    // Runs are cut at the end of the row and of the packed bytes; 128 does nothing.
    struct Case {
        std::string packed;
        int row;
        std::string expected;
    };
    // In order: 80 is skipped and 01 copies two bytes; FD asks for four bytes but the row has room
    // for two; 05 asks for six but two are left; FD has no byte to repeat. The row is zeroed
    // beforehand, so 00 marks what was not written.
    const Case cases[] = {
        {from_hex("80 01 41 42"), 4, from_hex("41 42 00 00")},
        {from_hex("FD 41"), 2, from_hex("41 41")},
        {from_hex("05 41 42"), 4, from_hex("41 42 00 00")},
        {from_hex("FD"), 3, from_hex("00 00 00")},
    };
    for (const Case& c : cases) {
        std::string row(size_t(c.row), '\0');
        psd_in::UnpackBits(reinterpret_cast<uint8_t*>(row.data()), c.row,
                           reinterpret_cast<const uint8_t*>(c.packed.data()), int(c.packed.size()));
        EXPECT_THAT(row, BytesAre(c.expected)) << test::hex_dump(c.packed);
    }
}

TEST(PsdReader, ReadImageTakesTheMergedImage) {
    const std::string file =
        psd_file({.layers = {rgb_layer(0, 0, "\x01", "\x02", "\x03")}, .merged = merged_rgb});
    fixture::named_in in(file, "p");
    Sprite sprite;
    ReadSprite(sprite, in);
    EXPECT_FALSE(sprite.alpha);
    EXPECT_THAT(pixels(sprite), ElementsAre(bgra{30, 20, 10, 255}, bgra{60, 50, 40, 255}));

    // Nothing to take from a 0x0 file without layers: out becomes empty.
    const std::string empty = psd_file({.width = 0, .height = 0, .layers = {}, .merged = {}});
    fixture::named_in in2(empty, "e");
    // A leftover position is planted so that the check below proves the whole sprite is reset, not
    // just its pixels.
    sprite.x = 3;
    ReadSprite(sprite, in2);
    EXPECT_EQ(sprite.Data(), nullptr);
    EXPECT_EQ(sprite.x, 0);
}

TEST(PsdReader, SignatureIsCheckedWhenCalledDirectly) {
    test::LogCapture log;
    // The file is 44 bytes long, more than the 26-byte PSD header, so the failure comes from the
    // swapped signature letters and not from missing data.
    const std::string file = "8BPX" + std::string(40, '\0');
    fixture::named_in in(file, "x");
    Frames out;
    EXPECT_THROW(ReadPsd(out, in), std::runtime_error);
    EXPECT_EQ(log.last(), "invalid signature");
}

TEST(PsdReader, HeaderErrorsAndCraftedFiles) {
    psd_layer bad_sig = rgb_layer(0, 0, "\x01", "\x01", "\x01");
    bad_sig.key = "norm";
    std::string bad_record = psd_file({.layers = {bad_sig}, .merged = merged_rgb});
    // Four bytes replace four bytes, so the lengths written around the record stay valid and the
    // signature is the sole thing wrong with it.
    bad_record.replace(bad_record.find("8BIMnorm"), 4, "8BIX");

    psd_layer bad_block = rgb_layer(0, 0, "\x01", "\x01", "\x01");
    bad_block.blocks = "8BIXluni" + std::string(4, '\0');

    psd_layer zip = rgb_layer(0, 0, "\x01", "\x01", "\x01", 2);
    zip.channels[0].samples = "deflated";
    psd_layer short_data = rgb_layer(0, 0, "\x01", "\x01", "\x01");
    // The record claims one byte more than channel 1 holds, so the reader must notice that its
    // recorded length and its samples disagree.
    short_data.channels[1].length_adjust = 1;

    // The width comes out as 4 - 5 = -1. No channels are given, so the failure comes from creating
    // the buffer.
    psd_layer reversed{.top = 0, .left = 5, .bottom = 1, .right = 4};
    bytes luni_huge;
    // The count promises 0x7FFFFFFF units but one follows. Doubled to bytes it is 0xFFFFFFFE,
    // which is -2 in a signed 32-bit integer, so the check has to hold for large counts too.
    luni_huge.be32(0x7FFFFFFF).be16('a');
    psd_layer luni = rgb_layer(0, 0, "\x01", "\x01", "\x01");
    luni.blocks = fixture::psd_block("luni", luni_huge);
    psd_layer wrapping = rgb_layer(0, 0, "\x01", "\x01", "\x01");
    // Added to a 32-bit position, 0xFFFFFFFC wraps and moves it back by 4, so a plain "position +
    // length" comparison would accept it.
    wrapping.blocks = "8BIMlsct" + from_hex("FF FF FF FC");
    psd_layer mask_huge = rgb_layer(0, 0, "\x01", "\x01", "\x01");
    mask_huge.raw_mask_length = true;
    mask_huge.mask_length = 0x80000000u;

    struct Case {
        const char* what;
        std::string file;
        std::string first_line;
    };
    std::string wrong_version = psd_file({.merged = merged_rgb});
    // The version is a big-endian 16-bit number after the four signature bytes, so index 5 is its
    // low byte.
    wrong_version[5] = 2;
    // The size rows rely on limits tested before memory is taken: 30000 squared is 900,000,000
    // pixels, and a two-byte row length for 65535 channels of 30000 rows comes to 3,932,100,000
    // bytes, past the range of a signed 32-bit integer.
    const Case cases[] = {
        {"version 2", wrong_version, "invalid version"},
        {"depth 16", psd_file({.depth = 16, .merged = merged_rgb}), "invalid depth"},
        {"colour data in RGB",
         psd_file({.color_data = std::string(768, '\0'), .merged = merged_rgb}),
         "invalid color mode"},
        {"colour data of 767",
         psd_file({.mode = 2, .color_data = std::string(767, '\0'), .merged = {"\x00\x00"}}),
         "invalid color_mode_size"},
        {"CMYK pixels", psd_file({.mode = 4, .layer_section = false, .merged = merged_rgb}),
         "invalid color mode"},
        {"record signature", bad_record, "must be 8BIM"},
        {"block signature", psd_file({.layers = {bad_block}, .merged = merged_rgb}),
         "must be 8BIM"},
        {"ZIP channel", psd_file({.layers = {zip}, .merged = merged_rgb}), "invalid comp type"},
        {"channel longer than its data", psd_file({.layers = {short_data}, .merged = merged_rgb}),
         "invalid data"},
        {"merged ZIP",
         psd_file({.layer_section = false, .merged_compression = 3, .merged = merged_rgb}),
         "invalid comp type"},
        {"width 0x80000000",
         psd_file({.width = 0x80000000u, .height = 1, .layer_section = false, .merged = {}}),
         "image too large"},
        {"30000 squared raw in 200 bytes",
         psd_file({.width = 30000,
                   .height = 30000,
                   .layer_section = false,
                   .merged = {},
                   .header_channels = 3}),
         "image too large"},
        {"layer right < left", psd_file({.layers = {reversed}, .merged = merged_rgb}),
         "windows error: Buffer::Create["},
        {"luni count 0x7FFFFFFF", psd_file({.layers = {luni}, .merged = merged_rgb}),
         "invalid data"},
        {"wrapping block length", psd_file({.layers = {wrapping}, .merged = merged_rgb}),
         "invalid data"},
        {"mask length 0x80000000", psd_file({.layers = {mask_huge}, .merged = merged_rgb}),
         "invalid data"},
        {"65535 channels of 30000 PackBits rows",
         psd_file({.width = 1,
                   .height = 30000,
                   .layer_section = false,
                   .merged_compression = 1,
                   .merged = {},
                   .header_channels = 65535}),
         "invalid data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed load must log exactly two lines, the reason and then the file. Both are
        // compared by prefix because more text may follow; 17 is the length of "load error:
        // c.psd".
        std::vector<std::string> log = failed_load_log(c.file, "c.psd");
        ASSERT_EQ(log.size(), 2u) << log.back();
        EXPECT_EQ(log[0].substr(0, c.first_line.size()), c.first_line);
        EXPECT_EQ(log[1].substr(0, 17), "load error: c.psd");
    }
}

}  // namespace
