/*
 * Pins how images own their pixels: Create gives a zeroed store, plain copies share it, Copy makes
 * a separate one and Release lets go of one sharer. Data() pointers are compared to tell sharing
 * from copying, and marker bytes show whether contents survived. A Create that is refused, quietly
 * or with an exception, must leave the previous store in place. Lookup by name is checked with
 * frames that differ in width.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "image/image.h"
#include "tests/support/log_capture.h"

namespace {

TEST(ImageModel, EmptyImageReadsAsZero) {
    const Image image;
    EXPECT_EQ(image.Data(), nullptr);
    EXPECT_EQ(image.Bpp(), 0);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.Pitch(), 0);
    EXPECT_EQ(image.Size(), 0u);
}

// Create takes bytes per pixel, width and height. At 4 bytes and width 3 a row is 12 bytes, so
// pixel (2, 1) lies at 1 × 12 + 2 × 4 = 20.
TEST(ImageModel, GeometryAndPixelAddress) {
    Image image;
    image.Create(4, 3, 2);
    EXPECT_EQ(image.Bpp(), 4);
    EXPECT_EQ(image.Pitch(), 12);
    EXPECT_EQ(image.Size(), 24u);
    EXPECT_EQ(image.PixelAt(2, 1) - image.Data(), 20);
    EXPECT_EQ(image.PixelAt(0, 0), image.Data());

    // Rows are not padded: five one-byte pixels give a pitch of 5, not 8, and three rows give 15
    // bytes.
    Image mask;
    mask.Create(1, 5, 3);
    EXPECT_EQ(mask.Pitch(), 5);
    EXPECT_EQ(mask.Size(), 15u);
}

TEST(ImageModel, StoresAreZeroedAndAlignedTo64Bytes) {
    // Widths 1, 3 and 17 give stores of 28, 84 and 476 bytes, none a multiple of 64, so the
    // alignment cannot come from the size alone.
    for (int width : {1, 3, 17, 1280}) {
        Image image;
        image.Create(4, width, 7);
        ASSERT_NE(image.Data(), nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image.Data()) % 64, 0u) << width;
        for (unsigned i = 0; i < image.Size(); ++i)
            ASSERT_EQ(image.Data()[i], 0) << width << " " << i;
    }
}

TEST(ImageModel, CreateWithAZeroArgumentKeepsTheOldStore) {
    struct Case {
        int bpp, width, height;
    };
    // {4, 0, -5} fixes the order of the checks: a zero argument is ignored quietly even beside a
    // negative one, which by itself would raise the error tested further down.
    const Case cases[] = {{4, 0, 100}, {0, 10, 10}, {4, 10, 0}, {0, 0, 0}, {4, 0, -5}};
    for (const Case& c : cases) {
        Image image;
        image.Create(4, 1280, 720);
        const uint8_t* before = image.Data();
        image.Create(c.bpp, c.width, c.height);
        EXPECT_EQ(image.Data(), before) << c.bpp << " " << c.width << " " << c.height;
        EXPECT_EQ(image.Width(), 1280);
        EXPECT_EQ(image.Height(), 720);

        // The same arguments on an image without a store must not create one either.
        Image empty;
        empty.Create(c.bpp, c.width, c.height);
        EXPECT_EQ(empty.Data(), nullptr);
    }
}

TEST(ImageModel, CreateOnAnEmptyImageGivesTransparentBlack) {
    Image image;
    image.Create(4, 1, 1);
    ASSERT_EQ(image.Size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image.Data()[i], 0);
}

// The sizes also catch arithmetic that is too narrow: 65536 × 65536 wraps to 0 in 32 bits,
// 0x7FFFFFFF × 2 is -2 as a signed 32-bit value, and 4 × 0x7FFFFFFF × 0x7FFFFFFF exceeds the
// signed 64-bit range. A wrapped product could pass for a small or empty request.
TEST(ImageModel, OversizedOrNegativeCreateRaisesTheAllocationErrorAndKeepsTheStore) {
    struct Case {
        int bpp, width, height;
    };
    // 65536² × 4 is 2^34 bytes; 2^31 bytes is one past the limit; the others are negative.
    const Case cases[] = {
        {4, -1, 5},         {4, 65536, 65536},          {-4, 2, 2}, {4, 2, -1}, {4, 0x20000000, 1},
        {1, 0x7FFFFFFF, 2}, {4, 0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        test::LogCapture log;
        Image image;
        image.Create(4, 1280, 720);
        // The marker shows that the contents survive as well; the same pointer could still refer
        // to a store that had been cleared.
        image.Data()[5] = 77;
        const uint8_t* before = image.Data();
        try {
            image.Create(c.bpp, c.width, c.height);
            ADD_FAILURE() << "no error for " << c.bpp << " " << c.width << " " << c.height;
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind("windows error: Buffer::Create[", 0), 0u)
                << e.what();
        }
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(image.Data(), before);
        EXPECT_EQ(image.Width(), 1280);
        EXPECT_EQ(image.Height(), 720);
        EXPECT_EQ(image.Data()[5], 77);
    }
}

TEST(ImageModel, CopiesShareUntilCopyMakesANewStore) {
    Image source;
    source.Create(4, 2, 2);
    source.Data()[0] = 9;

    Image shared = source;
    EXPECT_EQ(shared.Data(), source.Data());
    shared.Clear();
    EXPECT_EQ(source.Data()[0], 0) << "clearing a sharer clears what every sharer sees";

    // Set after the shared clear, so the deep copy has a nonzero byte to carry over.
    source.Data()[3] = 42;
    Image deep;
    deep.Copy(source);
    EXPECT_NE(deep.Data(), source.Data());
    EXPECT_EQ(deep.Width(), 2);
    EXPECT_EQ(deep.Height(), 2);
    EXPECT_EQ(deep.Bpp(), 4);
    EXPECT_EQ(deep.Data()[3], 42);
    deep.Clear();
    EXPECT_EQ(source.Data()[3], 42) << "a deep copy is independent";
}

TEST(ImageModel, CopyFromEmptyEmptiesAndReleaseLeavesOtherSharers) {
    Image target;
    target.Create(4, 3, 3);
    // Unlike Create with zeros, copying an empty image does drop the target's store.
    target.Copy(Image());
    EXPECT_EQ(target.Data(), nullptr);
    EXPECT_EQ(target.Width(), 0);

    Image a;
    a.Create(4, 4, 4);
    a.Data()[0] = 1;
    // b keeps the store alive once a has let go of it, so the byte written through a is still
    // readable.
    Image b = a;
    a.Release();
    EXPECT_EQ(a.Data(), nullptr);
    ASSERT_NE(b.Data(), nullptr);
    EXPECT_EQ(b.Data()[0], 1);

    // Rebinding one sharer with Create leaves the other on the old store.
    Image c = b;
    c.Create(4, 1, 1);
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Data()[0], 1);
    EXPECT_EQ(c.Width(), 1);
}

TEST(ImageModel, ClearOnEmptyIsHarmless) {
    Image image;
    image.Clear();
    EXPECT_EQ(image.Data(), nullptr);
}

// Const objects without an initialiser compile only if the class supplies its own defaults, so
// these declarations already check part of the rule.
TEST(ImageModel, NewObjectsStartEmpty) {
    const Sprite sprite;
    EXPECT_FALSE(sprite.alpha);
    EXPECT_EQ(sprite.x, 0);
    EXPECT_EQ(sprite.y, 0);
    EXPECT_EQ(sprite.Data(), nullptr);

    const Frame frame;
    EXPECT_EQ(frame.delay, 0);
    EXPECT_TRUE(frame.name.empty());
    EXPECT_TRUE(frame.properties.empty());

    const Frames frames;
    EXPECT_EQ(frames.Data(), nullptr);
    EXPECT_TRUE(frames.frames.empty());
    EXPECT_EQ(frames.canvas_width, 0);
    EXPECT_EQ(frames.canvas_height, 0);
    EXPECT_EQ(frames.loop_start, 0);
    EXPECT_EQ(frames.loop_count, 0);
}

// Only the pixels are shared. The name and the property map belong to each frame, so editing them
// in the copy must not reach the original, whereas drawing into the copy would.
TEST(ImageModel, CopyingAFrameSharesPixelsAndCopiesTheRest) {
    Frame frame;
    frame.Create(4, 2, 1);
    frame.alpha = true;
    frame.x = -3;
    frame.y = 12;
    frame.delay = 40;
    frame.name = "layer";
    frame.properties["Mode"] = "norm";

    Frame copy = frame;
    EXPECT_EQ(copy.Data(), frame.Data());
    EXPECT_TRUE(copy.alpha);
    EXPECT_EQ(copy.x, -3);
    EXPECT_EQ(copy.y, 12);
    EXPECT_EQ(copy.delay, 40);
    EXPECT_EQ(copy.name, "layer");
    copy.properties["Mode"] = "mul";
    copy.name = "other";
    EXPECT_EQ(frame.properties.at("Mode"), "norm");
    EXPECT_EQ(frame.name, "layer");
}

// Builds one frame per name with widths 1, 2, 3 and so on, so a test can tell from the width which
// frame a lookup returned, even when names differ only in case.
Frames frames_named(std::initializer_list<const char*> names) {
    Frames frames;
    int width = 1;
    for (const char* name : names) {
        Frame frame;
        frame.Create(4, width++, 1);
        frame.name = name;
        frames.frames.push_back(frame);
    }
    return frames;
}

// "=Start" and "=START" are equal once folded, so "=start" must give width 1, never 3. The leading
// sign and a trailing space count as part of the name. Folding has to step over two-byte
// characters as a unit: 0x41 is the letter A alone but not after 0x83.
TEST(ImageModel, FindMatchesAsciiCaseInsensitivelyFirstWins) {
    const Frames frames = frames_named({"=Start", "+start", "=START", "Back\x83\x41"});
    struct Case {
        std::string name;
        int width;  // identifies the frame found; 0 for none
    };
    const Case cases[] = {
        {"=start", 1},       {"=Start", 1}, {"+START", 2},
        {"back\x83\x41", 4},  // the ASCII part folds
        {"Back\x83\x61", 0},  // a trail byte is no letter: 0x83 0x41 is not 0x83 0x61
        {"Back\x83\x41", 4}, {"start", 0},  {"", 0},
        {"=Start ", 0},
    };
    for (const Case& c : cases) {
        const Frame found = frames.Find(c.name);
        EXPECT_EQ(found.Width(), c.width) << c.name;
    }
    // A failed lookup hands back an empty Frame, so callers detect it by the null Data().
    const Frame missing = frames.Find("nothing");
    EXPECT_EQ(missing.Data(), nullptr);
    EXPECT_TRUE(missing.name.empty());
    EXPECT_EQ(missing.x, 0);
    EXPECT_TRUE(missing.properties.empty());
}

// Find returns a Frame by value, yet no pixels are duplicated: writing through the result changes
// the stored frame too.
TEST(ImageModel, FoundFrameSharesThePixels) {
    Frames frames = frames_named({"a"});
    Frame found = frames.Find("A");
    EXPECT_EQ(found.Data(), frames.frames[0].Data());
}

}  // namespace
