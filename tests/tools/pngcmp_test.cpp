// pngcmp's tolerance: exact outside the text rectangles, loose enough inside them for a font
// update, never loose enough for missing text.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/pngcmp/image_compare.h"

namespace {

using pngcmp::rect;

constexpr uint32_t window = 0xFF202040, ink = 0xFFF0F0F0;
const rect text_box = {20, 10, 100, 30};

// A dark window with one line of "text": light strokes in the text box.
Image page(bool with_text = true) {
    Image image;
    image.Create(4, 160, 60);
    image.FillSolid(window);
    if (with_text) {
        // 16 strokes, at x = 24, 30, ... 114, each 3 by 18: 864 ink pixels, all inside the 3000
        // pixels of text_box.
        for (int x = 24; x < 116; x += 6) image.FillRect(x, 16, 3, 18, ink, 256);
    }
    return image;
}

void set(Image& image, int x, int y, uint32_t value) {
    // Writes all four bytes, alpha included, which the alpha cases rely on; the image must have 4
    // bytes per pixel.
    std::memcpy(image.PixelAt(x, y), &value, 4);
}

struct change_case {
    const char* name;
    void (*change)(Image&);
    bool skip_volatile;
    bool ignore_alpha;
    bool equal;
};

// Each change is applied to a copy of page(). The pixel set inside the box, (30, 20), lies on the
// stroke starting at x = 30, so one ink pixel becomes window. (150, 50) lies in the volatile
// rectangle the test adds.
const change_case cases[] = {
    {"unchanged", [](Image&) {}, false, false, true},
    {"one pixel outside the text box", [](Image& b) { set(b, 5, 5, 0xFF202041); }, false, false,
     false},
    {"one pixel inside the text box", [](Image& b) { set(b, 30, 20, 0xFF202040); }, false, false,
     true},
    {"the text moved by one pixel",
     [](Image& b) {
         Image moved;
         moved.Create(4, 160, 60);
         moved.FillSolid(window);
         // Same 16 strokes, one pixel to the right: the ink count stays 864, but each stroke loses
         // one column and gains another, so 16 * 2 * 18 = 576 of the box's 3000 pixels differ. An
         // ink count alone would not notice this.
         for (int x = 25; x < 117; x += 6) moved.FillRect(x, 16, 3, 18, ink, 256);
         b = moved;
     },
     false, false, false},
    {"the text is missing", [](Image& b) { b.FillRect(20, 10, 100, 30, window, 256); }, false,
     false, false},
    {"a cursor change, not skipped", [](Image& b) { set(b, 150, 50, ink); }, false, false, false},
    {"a cursor change, skipped", [](Image& b) { set(b, 150, 50, ink); }, true, false, true},
    {"alpha only, compared", [](Image& b) { set(b, 2, 2, 0x00202040); }, false, false, false},
    {"alpha only, ignored", [](Image& b) { set(b, 2, 2, 0x00202040); }, false, true, true},
    {"a different size", [](Image& b) { b.Create(4, 160, 61); }, false, false, false},
};

TEST(Pngcmp, ChangesAgainstTheTolerance) {
    pngcmp::regions where;
    where.text.push_back(text_box);
    where.volatile_.push_back({140, 40, 20, 20});
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.name);
        Image a = page(), b;
        b.Copy(a);
        c.change(b);
        // The options take ignore_alpha first, the reverse of the field order in change_case.
        const pngcmp::verdict result =
            pngcmp::compare(a, b, where, {c.ignore_alpha, c.skip_volatile});
        EXPECT_EQ(result.equal, c.equal);
        // A verdict must give a reason exactly when it is not equal.
        EXPECT_EQ(result.reasons.empty(), c.equal);
    }
}

TEST(Pngcmp, MissingTextFailsTheInkCountEvenWhenMostPixelsAgree) {
    // A wide box with a short word: over 98 % of its pixels are window either way.
    Image a = page(false), b = page(false);
    // 4 * 4 = 16 ink pixels out of 160 * 60 = 9600, so less than 0.2 % of the box differs.
    a.FillRect(30, 20, 4, 4, ink, 256);
    pngcmp::regions where;
    where.text.push_back({0, 0, 160, 60});
    const pngcmp::verdict result = pngcmp::compare(a, b, where, {});
    EXPECT_FALSE(result.equal);
    // A single reason shows that the share of differing pixels passed and the ink count alone
    // failed the page.
    ASSERT_EQ(result.reasons.size(), 1u);
    EXPECT_NE(result.reasons[0].find("0 ink pixels against 16"), std::string::npos)
        << result.reasons[0];
}

TEST(Pngcmp, DifferencePictureMarksEveryChangedPixelRed) {
    Image a = page(), b;
    b.Copy(a);
    set(b, 7, 3, 0xFF000000);
    const pngcmp::verdict result = pngcmp::compare(a, b, {}, {});
    const uint8_t* row = result.difference.Data();
    ASSERT_NE(row, nullptr);
    // Steps down by Pitch() rather than by width * 4, then 4 bytes per pixel across, to reach the
    // changed pixel (7, 3) and its unchanged neighbour (8, 3).
    row += 3 * result.difference.Pitch();
    uint32_t marked, plain;
    std::memcpy(&marked, row + 4 * 7, 4);
    std::memcpy(&plain, row + 4 * 8, 4);
    EXPECT_EQ(marked, 0xFFFF0000u);
    EXPECT_NE(plain, 0xFFFF0000u);
}

TEST(PngcmpRegions, ParsesBothKindsAndRejectsOtherLines) {
    pngcmp::regions where;
    std::string error;
    ASSERT_TRUE(pngcmp::parse_regions("# message window\ntext 1 2 3 4\n\nvolatile 5 6 7 8\n", where,
                                      error));
    ASSERT_EQ(where.text.size(), 1u);
    ASSERT_EQ(where.volatile_.size(), 1u);
    EXPECT_EQ(where.text[0].w, 3);
    EXPECT_EQ(where.volatile_[0].y, 6);
    // An unknown kind, one number too few, one too many, and a zero width.
    for (const char* bad : {"box 1 2 3 4", "text 1 2 3", "text 1 2 3 4 5", "text 1 2 0 4"}) {
        pngcmp::regions ignored;
        EXPECT_FALSE(pngcmp::parse_regions(std::string("text 0 0 1 1\n") + bad, ignored, error))
            << bad;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

}  // namespace
