/*
 * Checks the MNG reader on files joined from hand-built chunks and embedded PNG images. The small
 * builders at the top each make one chunk, and their order in the string is the order in which the
 * reader acts on them, so most tests are short animations spelled out as a sum. Pictures are told
 * apart by pixel value, and results are read from the Frames that load returns. The last test
 * lists files that must fail, with the log line each one has to produce.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "tests/image/load_helpers.h"
#include "tests/image/mng_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using fixture::bgra;
using fixture::bytes;
using fixture::embedded_pixel;
using fixture::failed_load_log;
using fixture::load;
using fixture::mend;
using fixture::mhdr;
using fixture::mng_signature;
using fixture::pixels;
using fixture::png_chunk;
using testing::ElementsAre;

// The offsets are signed but written as their 32-bit two's complement pattern. A nonzero
// do_not_show keeps the object hidden until a SHOW names it.
std::string defi(uint16_t id, uint8_t do_not_show, int32_t x = 0, int32_t y = 0) {
    bytes b;
    b.be16(id).u8(do_not_show).u8(0).be32(uint32_t(x)).be32(uint32_t(y));
    return png_chunk("DEFI", b);
}

// Acts on the objects with ids first to last. Type 0 sets the position to x, y; type 1 adds x, y
// to the current one.
std::string move(uint16_t first, uint16_t last, uint8_t type, int32_t x, int32_t y) {
    bytes b;
    b.be16(first).be16(last).u8(type).be32(uint32_t(x)).be32(uint32_t(y));
    return png_chunk("MOVE", b);
}

std::string show(uint16_t first, uint16_t last) {
    bytes b;
    b.be16(first).be16(last);
    return png_chunk("SHOW", b);
}

// FRAM with framing mode 1, the name, and when change is non-zero the delay in ticks.
std::string fram(const std::string& name, uint8_t change, uint32_t delay) {
    bytes b;
    b.u8(1).raw(name).u8(0).u8(change).u8(0).u8(0).u8(0).be32(delay);
    return png_chunk("FRAM", b);
}

std::string term(uint32_t iterations) {
    bytes b;
    // The leading 3 is the action that asks for a repeat; the iteration count is the last field.
    b.u8(3).u8(0).be32(0).be32(iterations);
    return png_chunk("TERM", b);
}

// Equal channels let a test identify the picture by whichever colour byte it reads.
std::string px(uint8_t v) { return embedded_pixel(v, v, v); }

TEST(MngReader, ThreeImagesTakeOneTickEach) {
    test::LogCapture log;
    Frames frames = load(mng_signature() + mhdr(100, 80, 10) + px(1) + px(2) +
                         embedded_pixel(3, 4, 5, "T") + mend());
    EXPECT_EQ(frames.canvas_width, 100);
    EXPECT_EQ(frames.canvas_height, 80);
    EXPECT_EQ(frames.Data(), nullptr);
    ASSERT_EQ(frames.frames.size(), 3u);
    for (const Frame& f : frames.frames) {
        // Without a FRAM chunk a picture lasts one tick, here 1000 / 10 = 100 ms.
        EXPECT_EQ(f.delay, 100);
        EXPECT_EQ(f.x, 0);
        EXPECT_EQ(f.y, 0);
        EXPECT_TRUE(f.alpha);
    }
    EXPECT_THAT(pixels(frames.frames[2]), ElementsAre(bgra{5, 4, 3, 255}));
    // A frame without a name or Title text gains an empty Title.
    EXPECT_EQ(frames.frames[0].name, "");
    EXPECT_THAT(frames.frames[0].properties,
                ElementsAre(std::pair<const std::string, std::string>("Title", "")));
    // The embedded Title text becomes the frame's name.
    EXPECT_EQ(frames.frames[2].name, "T");
    EXPECT_EQ(frames.loop_start, 0);
    EXPECT_EQ(frames.loop_count, 0);
    EXPECT_TRUE(log.empty());
}

TEST(MngReader, FramDelaysAndNames) {
    // A change value of 2 sets a lasting delay, so 3 ticks hold for both following pictures. A
    // value of 1 holds for the next picture only, after which the lasting delay returns; 0 leaves
    // the delay alone.
    const std::string file = mng_signature() + mhdr(1, 1, 30) + fram("a", 2, 3) + px(1) + px(2) +
                             fram("b", 1, 5) + px(3) + fram("", 0, 0) + px(4) +
                             png_chunk("FRAM", std::string(1, '\x01')) + px(5) + mend();
    Frames frames = load(file);
    ASSERT_EQ(frames.frames.size(), 5u);
    std::vector<int> delays;
    std::vector<std::string> names;
    for (const Frame& f : frames.frames) {
        delays.push_back(f.delay);
        names.push_back(f.name);
    }
    // A tick is 1000 / 30 = 33 ms in whole numbers, so 3 ticks give 99 and not 100, and 5 give
    // 165.
    EXPECT_THAT(delays, ElementsAre(99, 99, 165, 99, 99));
    // A FRAM holding just the mode byte has no name, so px(5) gets none, but it keeps the delay.
    EXPECT_THAT(names, ElementsAre("a", "a", "b", "", ""));
}

TEST(MngReader, DelayProductSaturates) {
    // One tick is 1000 ms here, and 1000 × 0xFFFFFFFF is far above INT_MAX, so the result is
    // clamped instead of wrapping.
    Frames frames =
        load(mng_signature() + mhdr(1, 1, 1) + fram("", 1, 0xFFFFFFFF) + px(1) + mend());
    EXPECT_EQ(frames.frames[0].delay, INT_MAX);
    // Zero ticks per second must give a zero delay and not a division by zero.
    Frames no_ticks = load(mng_signature() + mhdr(1, 1, 0) + fram("", 1, 7) + px(1) + mend());
    EXPECT_EQ(no_ticks.frames[0].delay, 0);
}

TEST(MngReader, ObjectsDefinedMovedAndShown) {
    // Object 5 is defined hidden and object 2 visible. Each SHOW appends a frame with the position
    // the object has at that moment, so later moves do not alter frames already made. SHOW 9 to 1,
    // with its ends reversed, adds nothing.
    const std::string file = mng_signature() + mhdr(8, 8, 10) + defi(5, 1, 3, 4) + px(50) +
                             defi(2, 0, 7, 7) + px(20) + move(5, 5, 1, 10, 0) + show(5, 5) +
                             move(2, 5, 0, -1, -2) + show(1, 9) + show(9, 1) +
                             png_chunk("SHOW", "") + move(5, 5, 1, INT_MAX, 0) +
                             move(5, 5, 1, INT_MAX, 0) + show(5, 5) + mend();
    Frames frames = load(file);
    struct Seen {
        int x, y;
        uint8_t value;
    };
    std::vector<Seen> seen;
    for (const Frame& f : frames.frames) seen.push_back({f.x, f.y, f.Data()[0]});
    // The checks below index up to 6, so a wrong count has to stop the test here.
    ASSERT_EQ(seen.size(), 7u);
    // Shown when defined (object 2 only), then the moved object 5, then both by id after the
    // absolute move, then both again for the empty SHOW, then 5 wrapped.
    EXPECT_EQ(seen[0].value, 20);
    EXPECT_EQ(seen[0].x, 7);
    EXPECT_EQ(seen[1].value, 50);
    // The relative move adds 10 to the defined x of 3.
    EXPECT_EQ(seen[1].x, 13);
    EXPECT_EQ(seen[1].y, 4);
    EXPECT_EQ(seen[2].value, 20);
    // The absolute move replaces 7 by -1 for object 2 and reaches object 5 as well.
    EXPECT_EQ(seen[2].x, -1);
    EXPECT_EQ(seen[3].value, 50);
    EXPECT_EQ(seen[3].y, -2);
    EXPECT_EQ(seen[4].value, 20);
    EXPECT_EQ(seen[5].value, 50);
    // -1 + 2 * INT_MAX = 2^32 - 3 wraps to -3.
    EXPECT_EQ(seen[6].x, -3);
}

TEST(MngReader, TermSetsTheLoop) {
    // TERM marks where the loop begins: two pictures precede it, so loop_start is 2. The count
    // 0x7FFFFFFF is reported as -1.
    Frames endless =
        load(mng_signature() + mhdr(1, 1, 10) + px(1) + px(2) + term(0x7FFFFFFF) + px(3) + mend());
    EXPECT_EQ(endless.loop_start, 2);
    EXPECT_EQ(endless.loop_count, -1);
    Frames counted = load(mng_signature() + mhdr(1, 1, 10) + px(1) + term(4) + px(2) + mend());
    EXPECT_EQ(counted.loop_start, 1);
    EXPECT_EQ(counted.loop_count, 4);
    bytes short_term;
    // A TERM of one byte with action 0 asks for no repeat, so the count stays 0.
    short_term.u8(0);
    Frames bare =
        load(mng_signature() + mhdr(1, 1, 10) + png_chunk("TERM", short_term) + px(1) + mend());
    EXPECT_EQ(bare.loop_count, 0);
}

// A palette image whose PLTE chunk is emptied so that it borrows the global one.
std::string borrowing_image(int bit_depth, const std::string& row, bool own_trns) {
    // The image is first written with a full palette, and the PLTE data is emptied afterwards by
    // splitting and joining the chunks. The row's indices may therefore exceed the four entries
    // given here once the global palette is used.
    fixture::png_desc desc{.width = 4,
                           .bit_depth = bit_depth,
                           .color_type = 3,
                           .rows = {row},
                           .palette = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    // With its own tRNS the image must keep these alphas even though its colours are borrowed.
    if (own_trns) desc.palette_alpha = {0, 100, 200, 250};
    auto chunks = fixture::png_chunks(fixture::png_file(desc));
    for (auto& [type, data] : chunks)
        if (type == "PLTE") data.clear();
    // The result carries no PNG signature, so it can be embedded directly.
    return fixture::join_chunks(chunks);
}

TEST(MngReader, EmptyPlteBorrowsTheGlobalPaletteAndTransparency) {
    std::string palette, alpha;
    // Entry i is R = i, G = 255 - i, B = i / 2, so index 15 must read back as B, G, R 7, 240, 15.
    for (int i = 0; i < 256; ++i) palette += {char(i), char(255 - i), char(i / 2)};
    // Entries 0 to 2 get alpha 10 to 12. Index 15 is past the list and has to come out opaque.
    for (int i = 0; i < 3; ++i) alpha += char(10 + i);
    const std::string globals = png_chunk("PLTE", palette) + png_chunk("tRNS", alpha);
    // 4-bit indices 0, 1, 2, 15 against a 256-entry palette and 3 alpha values.
    test::LogCapture log;
    Frames frames =
        load(mng_signature() + mhdr(4, 1, 10) + globals + borrowing_image(4, "\x01\x2F", false) +
             borrowing_image(8, std::string("\x00\x01\x02\x03", 4), true) + mend());
    ASSERT_EQ(frames.frames.size(), 2u);
    EXPECT_THAT(pixels(frames.frames[0]), ElementsAre(bgra{0, 255, 0, 10}, bgra{0, 254, 1, 11},
                                                      bgra{1, 253, 2, 12}, bgra{7, 240, 15, 255}));
    // Its own tRNS wins over the global one.
    EXPECT_THAT(pixels(frames.frames[1]), ElementsAre(bgra{0, 255, 0, 0}, bgra{0, 254, 1, 100},
                                                      bgra{1, 253, 2, 200}, bgra{1, 252, 3, 250}));
    EXPECT_TRUE(frames.frames[0].alpha);
    EXPECT_TRUE(log.empty()) << log.last();

    // Without a global tRNS the borrowed colours come out opaque.
    Frames opaque = load(mng_signature() + mhdr(4, 1, 10) + png_chunk("PLTE", palette) +
                         borrowing_image(2, "\x1B", false) + mend());
    // 0x1B is 00 01 10 11 in binary, thus the indices 0 to 3 in order.
    EXPECT_THAT(pixels(opaque.frames[0]), ElementsAre(bgra{0, 255, 0, 255}, bgra{0, 254, 1, 255},
                                                      bgra{1, 253, 2, 255}, bgra{1, 252, 3, 255}));
}

TEST(MngReader, PrivateChunksAreSilent) {
    fixture::png_desc desc{.rows = {"\x01\x02\x03"}, .private_chunk = "prVt"};
    test::LogCapture log;
    // One private chunk sits inside the embedded image and the other between MNG chunks, so both
    // places where unknown chunks can turn up are covered.
    const std::string file = mng_signature() + mhdr(1, 1, 1) + fixture::png_file(desc).substr(8) +
                             png_chunk("prIv", "ignored") + mend();
    // Without this check the test would pass even if the fixture had left the chunk out.
    ASSERT_NE(file.find("prVt"), std::string::npos);
    Frames frames = load(file);
    EXPECT_EQ(frames.frames.size(), 1u);
    EXPECT_TRUE(log.empty()) << log.last();
}

TEST(MngReader, EndsAtMendOrWithTheStream) {
    EXPECT_EQ(load(mng_signature() + mhdr(1, 1, 1) + px(1) + px(2)).frames.size(), 2u);
    EXPECT_EQ(load(mng_signature() + mhdr(1, 1, 1) + px(1) + mend() + "garbage after the end")
                  .frames.size(),
              1u);
    // Seven bytes are too few for a chunk's length and type, which take 8, so the reader ends
    // there without an error.
    EXPECT_EQ(load(mng_signature() + mhdr(1, 1, 1) + px(1) + "1234567").frames.size(), 1u);
}

TEST(MngReader, ReadImageTakesFrameZero) {
    const std::string file = mng_signature() + mhdr(1, 1, 1) + px(9) + px(8) + mend();
    fixture::named_in in(file, "m");
    Image image;
    ReadImage(image, in);
    // The value 9 belongs to the first picture; 8 would mean that a later one was taken.
    EXPECT_THAT(pixels(image), ElementsAre(bgra{9, 9, 9, 255}));
}

TEST(MngReader, Failures) {
    std::string bad_crc = mhdr(1, 1, 1);
    // The last byte is part of the CRC, so one flipped bit spoils the checksum and leaves the data
    // as it was.
    bad_crc.back() ^= 1;
    bytes huge_ihdr;
    // 100000 squared is 10^10 pixels, yet the file itself stays tiny, so the size must be refused
    // from the header.
    huge_ihdr.be32(100000).be32(100000).u8(8).u8(2).u8(0).u8(0).u8(0);
    std::string many;
    // Defines 300 hidden objects, and each of the 300 SHOW chunks asks for all of them: 90000
    // frames from a small file. The pixel value wraps above 255, which does not matter here.
    for (int id = 1; id <= 300; ++id) many += defi(uint16_t(id), 1) + px(uint8_t(id));
    for (int i = 0; i < 300; ++i) many += show(1, 65535);
    bytes cut_length;
    // The length claims almost 4 GiB while 8 bytes follow. The expected position 16 is the 8-byte
    // signature plus the chunk's length and type, so the reader stops before the data.
    cut_length.be32(0xFFFFFFF0).raw("MHDR").zeros(8);
    struct Case {
        const char* what;
        std::string file;
        std::string first_line;
        std::string position;  // empty: not checked
    };
    // Several cases sit one step past a limit: 771 bytes are 257 palette entries and 257 alphas
    // are one too many. TERM last fails although a picture exists, because none follows the loop
    // start. Offset 25 lies right behind IHDR, which takes 8 + 13 + 4 bytes.
    const Case cases[] = {
        {"second signature half", std::string("\x8AMNG\r\n\x1A\x0B", 8) + mend(), "signature", ""},
        {"CRC", mng_signature() + bad_crc + px(1) + mend(), "CRC error", ""},
        {"first chunk length 0xFFFFFFF0", mng_signature() + cut_length.str(), "CRC error", "[16]"},
        {"PLTE over 768", mng_signature() + png_chunk("PLTE", std::string(771, 'p')) + px(1),
         "invalid PLTE chunk", ""},
        {"tRNS over 256", mng_signature() + png_chunk("tRNS", std::string(257, 't')) + px(1),
         "invalid tRNS chunk", ""},
        {"TERM last", mng_signature() + mhdr(1, 1, 1) + px(1) + term(3) + mend(),
         "empty image(after TERM)", ""},
        {"no frames", mng_signature() + mhdr(1, 1, 1) + mend(), "empty image(after TERM)", ""},
        {"IHDR 100000 squared",
         mng_signature() + png_chunk("IHDR", huge_ihdr) + png_chunk("IDAT", "x") +
             png_chunk("IEND", ""),
         "image too large", ""},
        {"SHOW floods", mng_signature() + mhdr(1, 1, 1) + many + mend(), "too many frames", ""},
        {"unknown critical chunk",
         mng_signature() + embedded_pixel(1, 2, 3).insert(25, png_chunk("CRIT", "x")),
         "png error: c.mng CRIT: unhandled critical chunk", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log = failed_load_log(c.file, "c.mng");
        ASSERT_EQ(log.size(), 2u) << log.back();
        EXPECT_EQ(log[0], c.first_line);
        // 17 characters cover "load error: c.mng"; the position behind it is compared only when
        // the case names one.
        EXPECT_EQ(log[1].substr(0, 17), "load error: c.mng");
        if (!c.position.empty()) {
            EXPECT_EQ(log[1], "load error: c.mng" + c.position);
        }
    }
}

}  // namespace
