// The generator's writers read back through the engine's own PSD, MNG and PNG loaders, and the
// demo's pictures have the shapes the scripts rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "base/memory_stream.h"
#include "demo/gen/mng_writer.h"
#include "demo/gen/paint.h"
#include "demo/gen/pictures.h"
#include "demo/gen/psd_writer.h"
#include "image/load.h"

namespace {

using mkdemo::rgba;

// Every picture in these tests is decoded here, so a check passes only where the generator's
// writer and the engine's ReadFrames agree about the format.
Frames load(const std::string& bytes) {
    memory_in in(bytes.data(), uint32_t(bytes.size()));
    in.set_name("generated");
    Frames frames;
    ReadFrames(frames, in);
    return frames;
}

// Copies the four bytes rather than casting the pointer, which avoids any alignment or aliasing
// trouble. Alpha is byte 3 of a pixel, so on a little-endian machine it lands in the top bits and
// callers get it with >> 24.
uint32_t pixel(const Image& image, int x, int y) {
    uint32_t value;
    std::memcpy(&value, image.PixelAt(x, y), 4);
    return value;
}

// The result refers into files, so the vector must outlive it; a temporary vector lasts only to
// the end of the full expression, and the caller has to decode the bytes within it. An unknown
// path records a failure without stopping the test and yields an empty string.
const std::string& file_of(const std::vector<mkdemo::generated_file>& files,
                           const std::string& path) {
    for (const auto& f : files) {
        if (f.path == path) return f.bytes;
    }
    ADD_FAILURE() << "not generated: " << path;
    static const std::string none;
    return none;
}

// A picture whose pixels follow a pattern: flat rows, stripes, or no two neighbours equal,
// so PackBits meets long runs, runs over 128 bytes, and long literal groups.
Image patterned(int w, int h, int kind) {
    Image image = mkdemo::blank(w, h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t v = 0;
            switch (kind) {
                case 0:
                    v = rgba(10, 20, 30, 255);
                    break;
                case 1:
                    // x / 3 keeps red equal for three columns (0-2 give 0, 3-5 give 40), while
                    // alpha drops to 0 in columns 0, 7, 14 and so on. The runs therefore break at
                    // different places in different channels.
                    v = rgba((x / 3) * 40, y * 7, 200, x % 7 == 0 ? 0 : 255);
                    break;
                default:
                    // Alpha moves by 31 per column and wraps to a byte, so horizontal neighbours
                    // always differ in it: at y = 0, x = 8 gives 248 and x = 9 gives 279 & 0xFF =
                    // 23.
                    v = rgba(x * 13 + y, x * 29 + 3 * y, x * 7 ^ y, (x * 31 + y) & 0xFF);
                    break;
            }
            std::memcpy(image.PixelAt(x, y), &v, 4);
        }
    }
    return image;
}

// The sizes are compared first, so memcmp runs only on pictures of equal shape. It compares alpha
// too, and the colour under fully transparent pixels.
bool same_pixels(const Image& a, const Image& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Data(), b.Data(), a.Size()) == 0;
}

TEST(PsdWriter, LayersAndMergedImageReadBackUnchanged) {
    struct layer_case {
        const char* name;
        int w, h, kind, left, top;
    };
    // Each layer lies inside the 400x100 canvas; the last one touches its far edge, as 399 + 1 =
    // 400 and 99 + 1 = 100. The 300 equal bytes of a flat row need at least three runs, for
    // example 128 + 128 + 44. Names with and without a leading sign must both come back whole.
    const layer_case cases[] = {
        {"=flat", 300, 2, 0, 0, 0},        // one run longer than 128 bytes per row
        {"+stripes", 17, 9, 1, 5, 40},     // short runs mixed with literals
        {"*noisy", 260, 3, 2, 100, 7},     // literal groups longer than 128 bytes
        {"plain name", 1, 1, 2, 399, 99},  // a one-pixel layer at the far corner
    };
    std::vector<mkdemo::psd_layer> layers;
    for (const layer_case& c : cases) {
        layers.push_back({c.name, patterned(c.w, c.h, c.kind), c.left, c.top});
    }
    // Pattern 1 has alpha 0 in every seventh column, so the comparison at the end can tell a
    // dropped alpha from a kept one.
    const Image merged = patterned(400, 100, 1);
    const Frames frames = load(mkdemo::write_psd(merged, layers));

    EXPECT_EQ(frames.canvas_width, 400);
    EXPECT_EQ(frames.canvas_height, 100);
    // Stops the test on a wrong count, because the loop indexes the frames by case number. It also
    // expects the layers back in the order they were written.
    ASSERT_EQ(frames.frames.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Frame& f = frames.frames[i];
        EXPECT_EQ(f.name, cases[i].name);
        EXPECT_EQ(f.x, cases[i].left);
        EXPECT_EQ(f.y, cases[i].top);
        EXPECT_TRUE(f.alpha);
        EXPECT_TRUE(same_pixels(f, layers[i].pixels));
        // at() throws when the property is absent, which fails the test just as a wrong value
        // does.
        EXPECT_EQ(f.properties.at("Visible"), "1");
    }
    // The merged image keeps colour only; its alpha is opaque.
    Image opaque;
    opaque.Copy(merged);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 400; ++x) opaque.PixelAt(x, y)[3] = 255;
    }
    // Frames is itself used as an Image here: its own pixels are the merged picture, apart from
    // the layers in frames.frames.
    EXPECT_TRUE(same_pixels(frames, opaque));
}

TEST(PsdWriter, PackBitsDecodesToItsInput) {
    // Decoded with the documented rule: n < 128 copies n + 1 bytes, n > 128 repeats the next
    // byte 257 - n times.
    std::vector<std::string> rows = {"a",
                                     "aa",
                                     "aaa",
                                     std::string(128, 'x'),
                                     std::string(129, 'x'),
                                     std::string(300, 'x') + "yz",
                                     "abababab",
                                     "aabbbcc"};
    std::string literal;
    // 200 different bytes hold no run at all, so they need at least two literal groups; they also
    // cover zero and values above 127.
    for (int i = 0; i < 200; ++i) literal.push_back(char(i));
    rows.push_back(literal);
    for (const std::string& row : rows) {
        const std::string packed =
            mkdemo::pack_bits(reinterpret_cast<const uint8_t*>(row.data()), int(row.size()));
        std::string decoded;
        for (size_t i = 0; i < packed.size();) {
            // The cast makes the header 0 to 255 even where char is signed; without it, run
            // headers would turn negative and be taken for literals.
            const int n = uint8_t(packed[i++]);
            // Header 128 stands for neither a copy nor a repeat, and the else branch below would
            // wrongly expand it to 129 bytes.
            ASSERT_NE(n, 128) << row;
            if (n < 128) {
                decoded += packed.substr(i, size_t(n) + 1);
                i += size_t(n) + 1;
            } else {
                // A header of 254 repeats the next byte 257 - 254 = 3 times.
                decoded.append(size_t(257 - n), packed[i++]);
            }
        }
        EXPECT_EQ(decoded, row);
    }
}

TEST(MngWriter, FramesKeepNamesDelaysAndPixelsAndLoopForever) {
    std::vector<mkdemo::mng_frame> frames;
    for (int i = 0; i < 3; ++i) {
        Frame picture;
        // Assigns only the Image part of the frame, so its other members keep their defaults.
        // Width, pattern and delay all change with i (20, 21, 22 pixels wide; 40, 70, 100 for the
        // delay), so swapped frames would be noticed.
        static_cast<Image&>(picture) = patterned(20 + i, 10, i);
        picture.alpha = true;
        frames.push_back({"step" + std::to_string(i), picture, 40 + 30 * i});
    }
    const Frames read = load(mkdemo::write_mng(64, 48, frames));
    EXPECT_EQ(read.canvas_width, 64);
    EXPECT_EQ(read.canvas_height, 48);
    EXPECT_EQ(read.loop_start, 0);
    // A count of -1 with a start of 0 means the whole animation repeats without end.
    EXPECT_EQ(read.loop_count, -1);
    ASSERT_EQ(read.frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.frames[size_t(i)].name, "step" + std::to_string(i));
        EXPECT_EQ(read.frames[size_t(i)].delay, 40 + 30 * i);
        EXPECT_TRUE(same_pixels(read.frames[size_t(i)], frames[size_t(i)].picture));
    }
}

TEST(DemoPictures, TitleButtonMasksHaveTransparentCornersAndAnOpaqueMiddle) {
    const Frames title = load(file_of(mkdemo::system_pictures(), "system/title.psd"));
    for (const mkdemo::button_place& b : mkdemo::title_buttons) {
        SCOPED_TRACE(b.name);
        const Frame mask = title.Find(std::string("*") + b.name);
        // The sizes are asserted before any pixel is sampled, since the coordinates below come
        // from b.w and b.h and would otherwise fall outside a smaller mask.
        ASSERT_EQ(mask.Width(), b.w);
        ASSERT_EQ(mask.Height(), b.h);
        EXPECT_EQ(mask.x, b.x);
        EXPECT_EQ(mask.y, b.y);
        // The point 3,3 is within the rectangle but must still be cut off by the rounding; with a
        // circular corner that takes a radius above about 10 pixels.
        const int corners[][2] = {{0, 0}, {b.w - 1, 0}, {0, b.h - 1}, {b.w - 1, b.h - 1}, {3, 3}};
        for (const auto& c : corners)
            EXPECT_EQ(pixel(mask, c[0], c[1]) >> 24, 0u) << c[0] << "," << c[1];
        // Besides the centre, these points lie on the edges: where the straight part of the top
        // and left sides begins, and the middle of the bottom row.
        const int inside[][2] = {{b.w / 2, b.h / 2},
                                 {mkdemo::button_corner_radius, 0},
                                 {0, mkdemo::button_corner_radius},
                                 {b.w / 2, b.h - 1}};
        for (const auto& c : inside)
            EXPECT_EQ(pixel(mask, c[0], c[1]) >> 24, 255u) << c[0] << "," << c[1];
        // The visible states share the mask's rectangle, so hover and click line up.
        for (const char* state : {"=", "+", "@", "-"}) {
            const Frame face = title.Find(state + std::string(b.name));
            EXPECT_EQ(face.x, b.x) << state;
            EXPECT_EQ(face.Width(), b.w) << state;
        }
    }
}

TEST(DemoPictures, OnlyTheOffsetActorCarriesAnOffset) {
    for (const auto& file : mkdemo::actors()) {
        SCOPED_TRACE(file.path.string());
        const Frames frames = load(file.bytes);
        ASSERT_EQ(frames.frames.size(), 1u);
        const bool is_offset_actor = file.path == mkdemo::offset_actor;
        // Actors other than offset_actor must read back at 0,0, so an offset that leaks into
        // another file fails here.
        EXPECT_EQ(frames.frames[0].x, is_offset_actor ? mkdemo::offset_actor_x : 0);
        EXPECT_EQ(frames.frames[0].y, is_offset_actor ? mkdemo::offset_actor_y : 0);
        EXPECT_TRUE(frames.frames[0].alpha);
    }
}

TEST(DemoPictures, ScreenPicturesFillTheScreenAndMasksAreGrey) {
    for (const auto& group : {mkdemo::backgrounds(), mkdemo::masks()}) {
        for (const auto& file : group) {
            SCOPED_TRACE(file.path.string());
            const Frames frames = load(file.bytes);
            ASSERT_EQ(frames.frames.size(), 1u);
            EXPECT_EQ(frames.frames[0].Width(), mkdemo::screen_width);
            EXPECT_EQ(frames.frames[0].Height(), mkdemo::screen_height);
        }
    }
    for (const auto& file : mkdemo::masks()) {
        const Frames frames = load(file.bytes);
        const Frame& mask = frames.frames[0];
        // Samples every 37th row and 41st column instead of testing each pixel.
        for (int y = 0; y < mask.Height(); y += 37) {
            for (int x = 0; x < mask.Width(); x += 41) {
                const uint8_t* p = mask.PixelAt(x, y);
                // An assertion ends the test at the first pixel that is not opaque grey, instead
                // of reporting one failure per sample.
                ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255)
                    << file.path << " " << x << "," << y;
            }
        }
    }
}

// Both sets are made in one process, so state left behind by the first call would show up as a
// difference in the second.
TEST(DemoPictures, TwoRunsDrawTheSameBytes) {
    const auto first = mkdemo::system_pictures(), second = mkdemo::system_pictures();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].bytes, second[i].bytes) << first[i].path;
}

}  // namespace
