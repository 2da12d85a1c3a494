/*
 * Loads JPEG files made by jpeg_file through ReadFrames and compares the pixels with libjpeg's own
 * RGB decode of the same bytes. Comparing with a second decode, not with the input samples, is
 * needed because JPEG is lossy. Other tests cover a cut file, a stream that does not start at 0,
 * and loads that must fail with a set log. Each LogCapture is created after the fixture is built,
 * so it records the load and not the encoding.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/image/jpeg_fixture.h"
#include "tests/image/load_helpers.h"
#include "tests/support/log_capture.h"

namespace {

using fixture::bgra;
using fixture::failed_load_log;
using fixture::jpeg_file;
using fixture::jpeg_kind;
using fixture::load;
using fixture::pixels;
using testing::ElementsAre;
using testing::ElementsAreArray;

// libjpeg's R, G, B decode with red and blue exchanged and alpha 255.
std::vector<bgra> expected_bgra(const std::string& file) {
    fixture::rgb_decode ref = fixture::jpeg_reference_decode(file);
    std::vector<bgra> out;
    // The bound admits whole triples only, so an empty decode gives an empty list.
    for (size_t i = 0; i + 2 < ref.rgb.size(); i += 3)
        out.push_back({ref.rgb[i + 2], ref.rgb[i + 1], ref.rgb[i], 255});
    return out;
}

TEST(JpegReader, JfifAndExifEqualThePlainRgbDecodeInBgraOrder) {
    for (jpeg_kind kind : {jpeg_kind::jfif, jpeg_kind::exif}) {
        SCOPED_TRACE(int(kind));
        const std::string file = jpeg_file({.width = 3, .height = 2, .kind = kind});
        // Byte 3 is the code of the first marker after the start-of-image marker. The check makes
        // sure that the fixture really has the wanted kind.
        ASSERT_EQ(uint8_t(file[3]), kind == jpeg_kind::jfif ? 0xE0 : 0xE1);
        test::LogCapture log;
        Frames frames = load(file);
        ASSERT_EQ(frames.frames.size(), 1u);
        const Frame& f = frames.frames[0];
        EXPECT_EQ(f.Width(), 3);
        EXPECT_EQ(f.Height(), 2);
        EXPECT_FALSE(f.alpha);
        // A JPEG fills one frame and leaves the base image empty.
        EXPECT_EQ(frames.Data(), nullptr);
        EXPECT_THAT(pixels(f), ElementsAreArray(expected_bgra(file)));
        EXPECT_TRUE(log.empty());
    }
}

// Neither 37 nor 19 is a multiple of 8, so the right and bottom blocks are partly used.
TEST(JpegReader, LargerPictureMatchesToo) {
    const std::string file = jpeg_file({.width = 37, .height = 19, .quality = 75});
    EXPECT_THAT(pixels(load(file).frames[0]), ElementsAreArray(expected_bgra(file)));
}

TEST(JpegReader, GrayscaleGivesEqualColourBytes) {
    const std::string file = jpeg_file({.width = 4, .height = 3, .kind = jpeg_kind::grayscale});
    const fixture::rgb_decode ref = fixture::jpeg_reference_decode(file);
    std::vector<bgra> got = pixels(load(file).frames[0]);
    ASSERT_EQ(got.size(), 12u);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], (bgra{ref.rgb[3 * i], ref.rgb[3 * i], ref.rgb[3 * i], 255})) << i;
        EXPECT_EQ(got[i].b, got[i].g);
        EXPECT_EQ(got[i].g, got[i].r);
    }
}

// The first half still holds the headers, so the full size is known and the load must succeed
// without a log line. The pixel values are not compared.
TEST(JpegReader, ProgressiveFileCutInHalfLoadsSilently) {
    std::string file = jpeg_file({.width = 64, .height = 48, .kind = jpeg_kind::progressive});
    file.resize(file.size() / 2);
    test::LogCapture log;
    Frames frames = load(file);
    EXPECT_EQ(frames.frames[0].Width(), 64);
    EXPECT_EQ(frames.frames[0].Height(), 48);
    EXPECT_TRUE(log.empty());
}

TEST(JpegReader, ReadsOnlyFromTheStreamPosition) {
    const std::string file = jpeg_file({.width = 5, .height = 5});
    // Eight foreign bytes stand before the picture. A reader that went back to the start of the
    // buffer would not find the JPEG signature.
    const std::string padded = "12345678" + file;
    fixture::named_in in(padded, "p");
    in.seek(8);
    Frames frames;
    ReadFrames(frames, in);
    EXPECT_THAT(pixels(frames.frames[0]), ElementsAreArray(expected_bgra(file)));
}

// The frame header's height and width, patched in place.
std::string with_size(std::string file, uint16_t width, uint16_t height) {
    // After the two marker bytes come a 2-byte length and one precision byte, so the height starts
    // at offset 5 and the width at 7, high byte first: 65500 is written as FF DC. Progressive
    // files use another marker, so this suits baseline fixtures.
    const size_t sof = file.find("\xFF\xC0");
    file[sof + 5] = char(height >> 8);
    file[sof + 6] = char(height);
    file[sof + 7] = char(width >> 8);
    file[sof + 8] = char(width);
    return file;
}

TEST(JpegReader, FailuresCarryTheLibraryMessage) {
    std::string truncated_header = jpeg_file({});
    // The cut keeps the file's first markers, so the format is recognised and the failure comes
    // from libjpeg.
    truncated_header.resize(truncated_header.find("\xFF\xC0"));
    struct Case {
        const char* what;
        std::string file;
        std::string first_line;
    };
    const Case cases[] = {
        {"CMYK with JFIF", jpeg_file({.kind = jpeg_kind::cmyk_jfif}),
         "jpeg error: Unsupported color conversion request"},
        {"SOF 65500 squared", with_size(jpeg_file({}), 65500, 65500), "image too large"},
        {"no frame header", truncated_header, "jpeg error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log = failed_load_log(c.file, "c.jpg");
        // A failed load logs two lines: the reason, then the file's name.
        ASSERT_EQ(log.size(), 2u);
        // Compares just as many characters as the case gives, so "jpeg error: " leaves the
        // library's wording open.
        EXPECT_EQ(log[0].substr(0, c.first_line.size()), c.first_line);
        EXPECT_EQ(log[1].substr(0, 17), "load error: c.jpg");
    }
}

TEST(JpegReader, FileWithoutApplicationMarkerIsUnknown) {
    const std::string file = jpeg_file({.kind = jpeg_kind::no_app0});
    // Here a quantization table (FF DB) directly follows the start marker, so the signature seen
    // for the other kinds is absent.
    ASSERT_EQ(file.substr(0, 4), "\xFF\xD8\xFF\xDB");
    EXPECT_THAT(failed_load_log(file, "db.jpg"),
                ElementsAre("unknown format", "load error: db.jpg[0]"));
}

}  // namespace
