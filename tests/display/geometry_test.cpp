/*
 * Runs tables of sizes and points through the display geometry: fitting the 1280x720 picture into
 * an output, mapping screen points back into it, choosing a display mode and centring a window.
 * The first three are called with plain values, while centring reads the desktop size from the
 * headless back end, which must be restarted after its setting changes.
 */
#include "display/geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "display/window.h"
#include "platform/headless/headless.h"
#include "tests/support/temp_dir.h"

namespace {

std::string text(const Placement& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.width) + "," +
           std::to_string(p.height);
}

TEST(GeometryTables, Letterbox) {
    struct Case {
        int w, h;
        const char* expected;
    };
    // Sizes and margins round down: at 1680x1050 the height is 1680 * 720 / 1280 = 945 and the top
    // margin 105 / 2 = 52. At 1920x1 the width would be 1.78, so one pixel is left, at (1920 - 1)
    // / 2 = 959.
    const Case cases[] = {
        {1920, 1080, "0,0,1920,1080"},
        {1600, 1200, "0,150,1600,900"},
        {1680, 1050, "0,52,1680,945"},
        {1280, 1024, "0,152,1280,720"},
        {2560, 1080, "320,0,1920,1080"},
        {1366, 768, "0,0,1365,768"},
        {1280, 720, "0,0,1280,720"},
        // an output a pixel wide or high keeps a pixel of picture
        {1, 1, "0,0,1,1"},
        {1, 1200, "0,599,1,1"},
        {1920, 1, "959,0,1,1"},
        {1, 2, "0,0,1,1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(Letterbox(c.w, c.h, 1280, 720)), c.expected) << c.w << "x" << c.h;
}

TEST(GeometryTables, ScreenToGameTruncatesTowardZeroWithoutClamping) {
    struct Case {
        int w, h, x, y, gx, gy;
    };
    // At 1600x1200 the picture starts at y = 150 and is 900 high, so y = 100 gives -50 * 720 / 900
    // = -40. For y = 149 the result is -0.8, which becomes 0 rather than -1.
    const Case cases[] = {
        {1920, 1080, 960, 540, 640, 360},
        {1920, 1080, 1919, 1079, 1279, 719},
        {1600, 1200, 100, 100, 80, -40},
        {1600, 1200, 0, 149, 0, 0},
        {1600, 1200, 0, 140, 0, -8},
        // one-pixel outputs: the pixel maps to the game's origin, the next one past its far side
        {1, 1, 0, 0, 0, 0},
        {1, 1200, 0, 600, 0, 720},
        {1920, 1, 960, 0, 1280, 0},
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        ScreenToGame(Letterbox(c.w, c.h, 1280, 720), 1280, 720, x, y);
        EXPECT_EQ(x, c.gx) << c.w << "x" << c.h << " " << c.x << "," << c.y;
        EXPECT_EQ(y, c.gy) << c.w << "x" << c.h << " " << c.x << "," << c.y;
    }
}

TEST(GeometryTables, ChooseMode) {
    struct Case {
        SIZE desktop;
        std::vector<SIZE> modes;
        SIZE expected;
    };
    // The first desktop has exactly the shape of the listed modes (1600 * 1440 = 900 * 2560), and
    // the largest is expected. In the other two cases no mode matches exactly, 1366x768 being
    // slightly off 16:9, so the desktop's own size is expected.
    const Case cases[] = {
        {{1600, 900}, {{1280, 720}, {1920, 1080}, {2560, 1440}}, {2560, 1440}},
        {{1366, 768}, {{1280, 720}, {1920, 1080}}, {1366, 768}},
        {{1280, 1024}, {{1600, 1200}, {1280, 960}}, {1280, 1024}},
    };
    for (const Case& c : cases) {
        SIZE on = ChooseMode(c.desktop, c.modes, true, {1280, 720});
        EXPECT_EQ(on.cx, c.expected.cx);
        EXPECT_EQ(on.cy, c.expected.cy);
        SIZE off = ChooseMode(c.desktop, c.modes, false, {1280, 720});
        EXPECT_EQ(off.cx, 1280);
        EXPECT_EQ(off.cy, 720);
    }
}

TEST(GeometryTables, CenterUsesSignedDivision) {
    struct Case {
        const char* desktop;
        int x, y;
    };
    // The smaller desktop gives (1024 - 1280) / 2 = -128 and (600 - 720) / 2 = -60; unsigned
    // arithmetic would turn these into huge positive numbers.
    const Case cases[] = {{"1920x1080", 320, 180}, {"1024x600", -128, -60}};
    for (const Case& c : cases) {
        test::ScopedEnv desktop("RUVIMA_HEADLESS_DESKTOP", c.desktop);
        platform::headless::restart();
        Window::Option option;
        option.Adjust(1280, 720);
        option.Center();
        EXPECT_EQ(option.width, 1280);
        EXPECT_EQ(option.height, 720);
        EXPECT_EQ(option.x, c.x) << c.desktop;
        EXPECT_EQ(option.y, c.y) << c.desktop;
    }
    // Runs after the last ScopedEnv has gone out of scope, so later tests do not inherit this
    // desktop size.
    platform::headless::restart();
}

}  // namespace
