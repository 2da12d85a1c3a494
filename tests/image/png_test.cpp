/*
 * Checks the PNG reader and writer from outside: pixels, offsets, text properties, and the log
 * lines and exceptions on failure. Reader tests describe an image, turn it into file bytes with
 * the fixture writer, damage or hand-build those bytes where an error is wanted, and load the
 * result. Writer tests go the other way, writing an image to a stream in memory and reading it
 * back, with pngfix as an independent judge of the file. Streams that throw show that an I/O error
 * comes through in both directions without being reworded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "base/buffer_io.h"
#include "base/error.h"
#include "image/png_io.h"
#include "tests/image/load_helpers.h"
#include "tests/image/png_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using fixture::bgra;
using fixture::bytes;
using fixture::failed_load_log;
using fixture::load;
using fixture::pixels;
using fixture::png_desc;
using fixture::png_file;
using testing::ElementsAre;
using testing::ElementsAreArray;

std::string be16s(std::initializer_list<unsigned> values) {
    bytes b;
    for (unsigned v : values) b.be16(v);
    return b;
}

std::string u8s(std::initializer_list<unsigned> values) {
    bytes b;
    for (unsigned v : values) b.u8(v);
    return b;
}

// One row of the colour table. Expected pixels are in blue, green, red, alpha order, while colour
// samples in desc are in the file's red, green, blue order.
struct ColourCase {
    const char* what;
    png_desc desc;
    std::vector<bgra> expected;
};

// Four pixels per file; expected values follow the PNG sample scaling (bit replication, the
// high byte of 16-bit samples) and tRNS rules.
std::vector<ColourCase> colour_cases() {
    const std::vector<uint8_t> palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const bgra p0{30, 20, 10, 255}, p1{60, 50, 40, 255}, p2{90, 80, 70, 255},
        p3{120, 110, 100, 255};
    auto gray = [](uint8_t v, uint8_t a = 255) { return bgra{v, v, v, a}; };
    // Packed samples fill a byte from its high bits: 0x1B is 00 01 10 11, so 2-bit gray gives 0,
    // 85, 170, 255 and a palette image gives entries 0 to 3. In the 16-bit gray case 0xFF00 and
    // 0xFF01 both reduce to 0xFF, yet only the first is transparent, so the tRNS match has to be
    // made on the full sample before the low byte is dropped. Palette entries past the end of
    // palette_alpha stay opaque.
    return {
        {"gray 1",
         {.width = 4, .bit_depth = 1, .color_type = 0, .rows = {u8s({0xA0})}},
         {gray(255), gray(0), gray(255), gray(0)}},
        {"gray 2",
         {.width = 4, .bit_depth = 2, .color_type = 0, .rows = {u8s({0x1B})}},
         {gray(0), gray(85), gray(170), gray(255)}},
        {"gray 4",
         {.width = 4, .bit_depth = 4, .color_type = 0, .rows = {u8s({0x05, 0xAF})}},
         {gray(0), gray(85), gray(170), gray(255)}},
        {"gray 8 tRNS",
         {.width = 4,
          .bit_depth = 8,
          .color_type = 0,
          .rows = {u8s({0, 7, 128, 255})},
          .trns_color = {7}},
         {gray(0), gray(7, 0), gray(128), gray(255)}},
        {"gray 16 tRNS",
         {.width = 4,
          .bit_depth = 16,
          .color_type = 0,
          .rows = {be16s({0x1234, 0xFF00, 0x0001, 0xFF01})},
          .trns_color = {0xFF00}},
         {gray(0x12), gray(0xFF, 0), gray(0), gray(0xFF)}},
        {"gray alpha 8",
         {.width = 4,
          .bit_depth = 8,
          .color_type = 4,
          .rows = {u8s({10, 20, 30, 40, 50, 60, 70, 80})}},
         {gray(10, 20), gray(30, 40), gray(50, 60), gray(70, 80)}},
        {"gray alpha 16",
         {.width = 4,
          .bit_depth = 16,
          .color_type = 4,
          .rows = {be16s({0x1011, 0x2021, 0x3031, 0x4041, 0x5051, 0x6061, 0x7071, 0x8081})}},
         {gray(0x10, 0x20), gray(0x30, 0x40), gray(0x50, 0x60), gray(0x70, 0x80)}},
        {"rgb 8 tRNS",
         {.width = 4,
          .color_type = 2,
          .rows = {u8s({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
          .trns_color = {4, 5, 6}},
         {{3, 2, 1, 255}, {6, 5, 4, 0}, {9, 8, 7, 255}, {12, 11, 10, 255}}},
        {"rgb 16",
         {.width = 4,
          .bit_depth = 16,
          .color_type = 2,
          .rows = {be16s({0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E, 0x0F10, 0x1112,
                          0x1314, 0x1516, 0x1718})}},
         {{5, 3, 1, 255}, {11, 9, 7, 255}, {17, 15, 13, 255}, {23, 21, 19, 255}}},
        {"rgba 8",
         {.width = 4,
          .color_type = 6,
          .rows = {u8s({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0})}},
         {{3, 2, 1, 4}, {7, 6, 5, 8}, {11, 10, 9, 12}, {15, 14, 13, 0}}},
        {"rgba 16",
         {.width = 4,
          .bit_depth = 16,
          .color_type = 6,
          .rows = {be16s({0x0100, 0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0800, 0x0900,
                          0x0A00, 0x0B00, 0x0C00, 0x0D00, 0x0E00, 0x0F00, 0xFFFF})}},
         {{3, 2, 1, 4}, {7, 6, 5, 8}, {11, 10, 9, 12}, {15, 14, 13, 255}}},
        {"palette 1",
         {.width = 4,
          .bit_depth = 1,
          .color_type = 3,
          .rows = {u8s({0x50})},
          .palette = {palette.begin(), palette.begin() + 6}},
         {p0, p1, p0, p1}},
        {"palette 2 tRNS",
         {.width = 4,
          .bit_depth = 2,
          .color_type = 3,
          .rows = {u8s({0x1B})},
          .palette = palette,
          .palette_alpha = {0, 128}},
         {{30, 20, 10, 0}, {60, 50, 40, 128}, p2, p3}},
        {"palette 4",
         {.width = 4,
          .bit_depth = 4,
          .color_type = 3,
          .rows = {u8s({0x32, 0x10})},
          .palette = palette},
         {p3, p2, p1, p0}},
        {"palette 8 tRNS",
         {.width = 4,
          .bit_depth = 8,
          .color_type = 3,
          .rows = {u8s({2, 0, 3, 1})},
          .palette = palette,
          .palette_alpha = {5, 6, 7}},
         {{90, 80, 70, 7}, {30, 20, 10, 5}, p3, {60, 50, 40, 6}}},
    };
}

TEST(PngReader, EveryColourTypeAndDepthGivesBgra) {
    for (const ColourCase& c : colour_cases()) {
        SCOPED_TRACE(c.what);
        test::LogCapture log;
        Frames frames = load(png_file(c.desc));
        ASSERT_EQ(frames.frames.size(), 1u);
        EXPECT_EQ(frames.Data(), nullptr);
        const Frame& f = frames.frames[0];
        EXPECT_TRUE(f.alpha);
        EXPECT_EQ(f.Width(), 4);
        EXPECT_EQ(f.Height(), 1);
        EXPECT_THAT(pixels(f), ElementsAreArray(c.expected));
        EXPECT_TRUE(log.empty());
    }
}

TEST(PngReader, InterlacedFilesGiveTheSamePixelsSilently) {
    // 9 x 7 covers every Adam7 pass, including partial ones.
    png_desc desc{.width = 9, .height = 7, .color_type = 6};
    std::vector<bgra> expected;
    for (uint32_t y = 0; y < desc.height; ++y) {
        bytes row;
        for (uint32_t x = 0; x < desc.width; ++x) {
            // Each channel varies differently over the image, so a swapped channel or a misplaced
            // pixel shows. No value wraps: r reaches 160, g 180, and a falls no lower than 255 - 8
            // * 6 = 207.
            const uint8_t r = uint8_t(x * 20), g = uint8_t(y * 30), b = uint8_t(x + y),
                          a = uint8_t(255 - x * y);
            row.u8(r).u8(g).u8(b).u8(a);
            expected.push_back({b, g, r, a});
        }
        desc.rows.push_back(row);
    }
    png_desc gray{.width = 9, .height = 7, .bit_depth = 2, .color_type = 0};
    // Nine 2-bit samples need 18 bits, hence three bytes per row: 0x1B gives 0 to 3, 0xE4 gives 3
    // to 0, and the top two bits of 0x40 give a last sample of 1. The other six bits are padding.
    for (uint32_t y = 0; y < 7; ++y) gray.rows.push_back(u8s({0x1B, 0xE4, 0x40}));
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        desc.interlaced = gray.interlaced = interlaced;
        test::LogCapture log;
        EXPECT_THAT(pixels(load(png_file(desc)).frames[0]), ElementsAreArray(expected));
        std::vector<bgra> g = pixels(load(png_file(gray)).frames[0]);
        ASSERT_EQ(g.size(), 63u);
        EXPECT_THAT(std::vector<bgra>(g.begin(), g.begin() + 9),
                    ElementsAre(bgra{0, 0, 0, 255}, bgra{85, 85, 85, 255}, bgra{170, 170, 170, 255},
                                bgra{255, 255, 255, 255}, bgra{255, 255, 255, 255},
                                bgra{170, 170, 170, 255}, bgra{85, 85, 85, 255}, bgra{0, 0, 0, 255},
                                bgra{85, 85, 85, 255}));
        EXPECT_TRUE(log.empty()) << log.last();
    }
}

TEST(PngReader, OffsetsOnlyInPixels) {
    png_desc desc{.rows = {u8s({1, 2, 3})}, .has_offset = true, .offset_x = -3, .offset_y = 12};
    Frames pixels_unit = load(png_file(desc));
    EXPECT_EQ(pixels_unit.frames[0].x, -3);
    EXPECT_EQ(pixels_unit.frames[0].y, 12);
    // The same numbers in micrometres are expected to be ignored, not converted, which leaves the
    // frame at the origin.
    desc.offset_unit = PNG_OFFSET_MICROMETER;
    Frames micrometres = load(png_file(desc));
    EXPECT_EQ(micrometres.frames[0].x, 0);
    EXPECT_EQ(micrometres.frames[0].y, 0);
}

TEST(PngReader, TextChunksBeforeAndAfterTheImage) {
    // Of two entries with the same key the later one wins, the iTXt entry is left out, and
    // compressed text after the image data is still collected. Properties come back sorted by key,
    // so Late precedes Title.
    png_desc desc{.rows = {u8s({1, 2, 3})},
                  .texts = {{"Title", "first", PNG_TEXT_COMPRESSION_NONE},
                            {"Title", "second", PNG_TEXT_COMPRESSION_NONE},
                            {"Intl", "skipped", PNG_ITXT_COMPRESSION_NONE},
                            {"Late", "\x83\x5c packed", PNG_TEXT_COMPRESSION_zTXt, true}}};
    Frames frames = load(png_file(desc));
    EXPECT_THAT(frames.frames[0].properties,
                ElementsAre(std::pair<const std::string, std::string>("Late", "\x83\x5c packed"),
                            std::pair<const std::string, std::string>("Title", "second")));
    EXPECT_TRUE(frames.frames[0].name.empty());
    EXPECT_EQ(frames.frames[0].delay, 0);
}

TEST(PngReader, CutInsideTheImageDataFails) {
    png_desc desc{.width = 64, .height = 64, .color_type = 2};
    for (int y = 0; y < 64; ++y) {
        std::string row(64 * 3, '\0');
        // The varied bytes keep the image data from compressing to almost nothing. The cut below
        // needs more than 100 bytes of it, since the new end would otherwise fall beyond the
        // chunk's data.
        for (size_t i = 0; i < row.size(); ++i) row[i] = char((i * 7 + y * 13) & 0xFF);
        desc.rows.push_back(row);
    }
    std::string file = png_file(desc);
    const size_t idat = file.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // find gives the start of the type field, so 4 steps over the type and 100 bytes of compressed
    // data remain.
    file.resize(idat + 4 + 100);
    // The bracketed number in the log is the stream position at failure, here the file size
    // because the reader has used up all the bytes.
    EXPECT_THAT(failed_load_log(file, "t.png"),
                ElementsAre("png error: t.png Read Error",
                            "load error: t.png[" + std::to_string(file.size()) + "]"));
}

TEST(PngReader, LibpngErrorsAndCraftedHeaders) {
    bytes ihdr_huge;
    // A well-formed IHDR claiming 10^12 pixels: width, height, depth 8, RGB, then compression,
    // filter and interlace methods of 0. Its CRC is right and each side just fits libpng's default
    // limit of 1000000, so the refusal has to come from the total size, and its log line carries
    // no "png error" prefix.
    ihdr_huge.be32(1000000).be32(1000000).u8(8).u8(2).u8(0).u8(0).u8(0);
    const std::string huge = fixture::png_signature() + fixture::png_chunk("IHDR", ihdr_huge) +
                             fixture::png_chunk("IDAT", "xxxx") + fixture::png_chunk("IEND", "");
    std::string bad_crc = png_file({.rows = {u8s({1, 2, 3})}});
    // Offset 29 is 8 signature bytes, 8 of length and type and 13 of data, so this is the first of
    // the four CRC bytes. Flipping one bit guarantees a mismatch.
    bad_crc[8 + 8 + 13] ^= 1;  // last CRC byte of IHDR... the byte after the data
    std::string bad_signature = png_file({.rows = {u8s({1, 2, 3})}});
    // Byte 5 is the line feed. The first four bytes stay intact, which makes libpng blame a text
    // conversion rather than say that this is not a PNG file.
    bad_signature[5] = 'X';
    struct Case {
        const char* what;
        std::string file;
        std::string first_line;
    };
    const Case cases[] = {
        {"IHDR 10^6 squared", huge, "image too large"},
        {"IHDR CRC", bad_crc, "png error: c.png IHDR: CRC error"},
        {"signature", bad_signature, "png error: c.png PNG file corrupted by ASCII conversion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log = failed_load_log(c.file, "c.png");
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0], c.first_line);
        EXPECT_EQ(log[1].substr(0, 17), "load error: c.png");
    }
}

// Streams whose every transfer fails the way a file error does.
class failing_in : public stream_in {
public:
    explicit failing_in(std::string bytes) : bytes_(std::move(bytes)) { set_name("f.png"); }
    uint32_t read(void* buffer, uint32_t count) override {
        // Tested before copying, so reads succeed until 8 bytes, the length of the signature, have
        // been consumed, and the next one throws.
        if (position_ >= 8) throw_error("FIO error: %s", "disk gone");
        uint32_t n = std::min<uint32_t>(count, uint32_t(bytes_.size()) - position_);
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    uint32_t size() const override { return uint32_t(bytes_.size()); }
    uint32_t remaining() const override { return size() - position_; }
    uint32_t tell() const override { return position_; }
    void seek(uint32_t p) override { position_ = std::min(p, size()); }
    // A negative distance works through unsigned wrap-around: from position 8, -3 becomes 2^32 - 3
    // and the sum wraps to 5.
    void skip(int32_t d) override { seek(position_ + uint32_t(d)); }

private:
    std::string bytes_;
    uint32_t position_ = 0;
};

class failing_out : public stream_out {
public:
    uint32_t write(const void*, uint32_t) override { throw_error("FIO error: %s", "disk full"); }
    uint32_t size() const override { return 0; }
    uint32_t remaining() const override { return 0; }
    uint32_t tell() const override { return 0; }
    void seek(uint32_t) override {}
    void skip(int32_t) override {}
};

TEST(PngReader, RaisingStreamPassesItsErrorThroughUnchanged) {
    failing_in in(png_file({.rows = {u8s({1, 2, 3})}}));
    test::LogCapture log;
    Frames out;
    EXPECT_THROW(ReadFrames(out, in), std::runtime_error);
    // The stream's own message is logged once, with no "png error" line beside it, and 8 is the
    // position reached before the throw.
    EXPECT_THAT(log.lines(), ElementsAre("FIO error: disk gone", "load error: f.png[8]"));
}

TEST(PngWriter, RaisingStreamPassesItsErrorThroughUnchanged) {
    Image image;
    image.Create(4, 2, 2);
    failing_out out;
    test::LogCapture log;
    try {
        WritePng(image, out, false);
        ADD_FAILURE() << "write succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FIO error: disk full");
    }
    EXPECT_THAT(log.lines(), ElementsAre("FIO error: disk full"));
}

std::string bytes_of(const buffer_io& io) {
    return std::string(reinterpret_cast<const char*>(io.bytes().data()), io.bytes().size());
}

// pngfix (libpng-tools) is a test dependency: without it the check fails rather than passes.
bool pngfix_accepts(const std::string& file) {
    // A missing program would also give a non-zero status below; looking it up first puts the
    // cause in the test output.
    if (std::system("command -v pngfix > /dev/null 2>&1") != 0) {
        ADD_FAILURE() << "pngfix is missing (package libpng-tools)";
        return false;
    }
    test::TempDir dir;
    const std::filesystem::path path = dir.write("w.png", file);
    return std::system(("pngfix -q '" + path.string() + "' > /dev/null 2>&1").c_str()) == 0;
}

TEST(PngWriter, RoundTripsFourAndOneByteImages) {
    for (int bpp : {4, 1}) {
        for (bool compress : {false, true}) {
            SCOPED_TRACE(testing::Message() << "bpp " << bpp << " compress " << compress);
            Image image;
            image.Create(bpp, 5, 3);
            // 37 is odd, so the 60 bytes of the larger image all differ modulo 256, and a swapped
            // channel or shifted pixel is visible.
            for (unsigned i = 0; i < image.Size(); ++i) image.Data()[i] = uint8_t(i * 37 + 11);
            buffer_io io;
            io.set_name("w.png");
            WritePng(image, io, compress);
            const std::string file = bytes_of(io);
            EXPECT_TRUE(pngfix_accepts(file));
            EXPECT_EQ(file.find("oFFs"), std::string::npos);
            Frames back = load(file);
            const Frame& f = back.frames[0];
            ASSERT_EQ(f.Width(), 5);
            ASSERT_EQ(f.Height(), 3);
            // The reader gives four bytes per pixel whichever format was written, so the two
            // pointers advance by different steps for one-byte images. Those come back as opaque
            // gray: pixel 1 is written as 48 and read as 48, 48, 48, 255.
            for (int i = 0; i < 15; ++i) {
                const uint8_t* p = f.Data() + 4 * i;
                const uint8_t* s = image.Data() + bpp * i;
                if (bpp == 4) {
                    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(s, s + 4)) << i;
                } else {
                    EXPECT_EQ(std::vector<uint8_t>(p, p + 4),
                              std::vector<uint8_t>({s[0], s[0], s[0], 255}))
                        << i;
                }
            }
        }
    }
}

TEST(PngWriter, OffsetAndTextWrittenFromTheFrame) {
    Frame frame;
    frame.Create(4, 1, 1);
    buffer_io at_origin;
    WritePng(frame, at_origin, false);
    EXPECT_EQ(bytes_of(at_origin).find("oFFs"), std::string::npos);

    // One non-zero coordinate is enough to bring in the offset chunk.
    frame.x = 1;
    frame.properties = {{"Title", "\x95\x5c"}, {"Author", "me"}};
    buffer_io moved;
    WritePng(frame, moved, false);
    const std::string file = bytes_of(moved);
    EXPECT_NE(file.find("oFFs"), std::string::npos);
    // A chunk's type is directly followed by its keyword, so the joined strings can be searched
    // for. Author comes first because the properties are written in key order, not in the order
    // given above.
    EXPECT_LT(file.find("tEXtAuthor"), file.find("tEXtTitle"));
    Frames back = load(file);
    EXPECT_EQ(back.frames[0].x, 1);
    EXPECT_EQ(back.frames[0].y, 0);
    EXPECT_EQ(back.frames[0].properties, frame.properties);
}

TEST(PngWriter, EmptyImageIsAnInvalidChannel) {
    test::LogCapture log;
    buffer_io io;
    Image empty;
    // The failure is expected as one plain message, with no "png error" prefix.
    EXPECT_THROW(WritePng(empty, io, false), std::runtime_error);
    EXPECT_THAT(log.lines(), ElementsAre("invalid channel"));
}

}  // namespace
