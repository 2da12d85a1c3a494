/*
 * Checks that the loader picks a reader by the first bytes of the stream and ignores the file
 * name. Minimal files of each format are loaded under misleading or neutral names, and the frame
 * count and canvas width show which kind of reader handled them. Starts that match no signature
 * must fail at position 0 with two log lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/image/jpeg_fixture.h"
#include "tests/image/load_helpers.h"
#include "tests/image/mng_fixture.h"
#include "tests/image/png_fixture.h"
#include "tests/image/psd_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using fixture::bgra;
using fixture::pixels;
using testing::ElementsAre;

std::string bmp_1x1() {
    // Three bytes of pixel and one of padding. The length is passed because the padding is a zero
    // byte, at which a plain literal would end.
    return fixture::bmp_file(
        {.width = 1, .height = 1, .bit_count = 24, .rows = std::string("\x01\x02\x03\x00", 4)});
}
// PNG stores red first, so 3, 2, 1 here is the same colour as the bitmap's 1, 2, 3 and both load
// to equal pixels.
std::string png_1x1() { return fixture::png_file({.rows = {"\x03\x02\x01"}}); }

TEST(ImageLoading, FormatComesFromTheFirstBytesNotTheName) {
    struct Case {
        const char* name;
        std::string file;
        size_t frames;     // 0: the load fails
        int canvas_width;  // tells PSD and MNG apart from the single-frame formats
    };
    // The first two names claim the other file's format. The canvas widths 7 and 2 come from the
    // MNG header and the PSD header, while BMP, PNG and JPEG leave the canvas at 0.
    const Case cases[] = {
        {"a.png", bmp_1x1(), 1, 0},
        {"a.bmp", png_1x1(), 1, 0},
        {"a.dat",
         fixture::mng_signature() + fixture::mhdr(7, 1, 1) + fixture::embedded_pixel(1, 2, 3) +
             fixture::mend(),
         1, 7},
        {"a.txt",
         fixture::psd_file(
             {.width = 2, .height = 1, .layer_section = false, .merged = {"ab", "cd", "ef"}}),
         1, 2},
        {"e0.jpg", fixture::jpeg_file({.kind = fixture::jpeg_kind::jfif}), 1, 0},
        {"e1.jpg", fixture::jpeg_file({.kind = fixture::jpeg_kind::exif}), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        Frames frames = fixture::load(c.file, c.name);
        EXPECT_EQ(frames.frames.size(), c.frames);
        EXPECT_EQ(frames.canvas_width, c.canvas_width);
        // A successful load must also be a silent one.
        EXPECT_TRUE(log.empty());
    }
    EXPECT_THAT(pixels(fixture::load(bmp_1x1(), "a.png").frames[0]),
                ElementsAre(bgra{1, 2, 3, 255}));
    EXPECT_THAT(pixels(fixture::load(png_1x1(), "a.bmp").frames[0]),
                ElementsAre(bgra{1, 2, 3, 255}));
}

TEST(ImageLoading, UnknownStartsAreRefused) {
    struct Case {
        const char* what;
        std::string file;
    };
    // A JPEG is taken only when an APP0 or APP1 segment directly follows its start marker, so the
    // first case is refused although it is a JPEG.
    const Case cases[] = {
        {"JPEG with a quantisation table first",
         fixture::jpeg_file({.kind = fixture::jpeg_kind::no_app0})},
        {"three bytes", "BM\x01"},
        {"one byte", "B"},
        {"empty", ""},
        {"text", "hello world"},
        {"GIF", "GIF89a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A three-byte file starting "BM" is still too short to carry a signature.
        EXPECT_THAT(fixture::failed_load_log(c.file, "u.bin"),
                    ElementsAre("unknown format", "load error: u.bin[0]"));
    }
}

}  // namespace
