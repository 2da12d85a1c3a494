// Pictures by folder and name: which file a name finds, and what a missing one leaves.
#include "game/image_resources.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/saves_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// A 24-bit BMP of `width` x 1 pixels: the decoder goes by content, so the width tells which
// file a name found whatever its extension.
std::string bmp(int width) {
    std::string out;
    auto le = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i));
    };
    uint32_t row = uint32_t(width * 3 + 3) / 4 * 4;
    out += "BM";
    le(54 + row, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(uint32_t(width), 4);
    le(1, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(row, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    out.append(row, '\x40');
    return out;
}

enum class Kind { image, sprite, frames };

int loaded_width(Kind kind, const char* name) {
    Image image;
    Sprite sprite;
    Frames frames;
    for (Image* target : {&image, static_cast<Image*>(&sprite), static_cast<Image*>(&frames)})
        target->Create(4, 99, 1);  // what a missing file must leave
    switch (kind) {
        case Kind::image:
            LoadImageResource(image, "image", name);
            return image.Width();
        case Kind::sprite:
            LoadSpriteResource(sprite, "image", name);
            return sprite.Width();
        case Kind::frames:
            LoadFramesResource(frames, "image", name);
            return frames.frames.empty() ? frames.Width() : frames.frames[0].Width();
    }
    return 0;
}

TEST(ImageResources, DefaultExtensionsThenTheBareName) {
    test::LogCapture log;
    test::GameFolder folder;
    folder.write("image/both.png", bmp(2));
    folder.write("image/both.bmp", bmp(3));
    folder.write("image/bare", bmp(4));
    folder.write("image/shot.bmp", bmp(5));
    folder.write("image/shot.png", bmp(6));
    folder.write("image/anim.mng", bmp(7));
    folder.write("image/anim.psd", bmp(8));
    folder.write("image/layered.psd", bmp(9));
    folder.write("image/pic.png", bmp(10));
    struct Case {
        Kind kind;
        const char* name;
        int width;
    };
    for (const Case& c : {
             Case{Kind::sprite, "both", 2},
             Case{Kind::image, "both", 2},
             Case{Kind::sprite, "bare", 4},
             Case{Kind::sprite, "shot.bmp", 5},  // an extension is tried only as written
             Case{Kind::frames, "anim", 7},      // "mng" before "psd"
             Case{Kind::frames, "layered", 9},
             Case{Kind::frames, "pic", 99},  // "png" is not among the frames' extensions
             Case{Kind::sprite, "missing", 99},
             Case{Kind::image, "missing.png", 99},
             Case{Kind::frames, "missing", 99},
         })
        EXPECT_EQ(loaded_width(c.kind, c.name), c.width) << c.name;
    EXPECT_TRUE(log.empty());
}

TEST(ImageResources, ADecodingErrorRaises) {
    test::LogCapture log;
    test::GameFolder folder;
    folder.write("image/junk.png", "not a picture at all");
    Sprite sprite;
    EXPECT_THROW(LoadSpriteResource(sprite, "image", "junk"), std::exception);
    EXPECT_FALSE(log.empty());
}

}  // namespace
