// XWindow's switching, geometry keeping and mouse mapping over the headless back end.
#include "display/x_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/time/clock.h"
#include "platform/win/game_window.h"
#include "platform/win/window.h"
#include "tests/support/temp_dir.h"

namespace {

// Stands in for the game's window and records what XWindow passes on to its WndProc. The mouse
// list holds positions after any mapping, and screens gets one entry for each display change: 0
// for windowed, 1 for full screen, 2 for full screen with aspect mode. Both flags are read while
// the message is handled, so XWindow must have set them before it arrives.
class GameLike : public XWindow {
public:
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) override {
        if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) mouse.push_back(l);
        if (message == WM_DISPLAYCHANGE) screens.push_back(full_screen ? (aspect_mode ? 2 : 1) : 0);
        return platform::DefWindowProc(hwnd, message, w, l);
    }
    // Create has to come before ShowWindow, which needs the handle, and the size is set before the
    // window is centred.
    void Open() {
        Window::Option option;
        option.style = platform::kGameWindowStyle;
        option.Adjust(1280, 720);
        option.Center();
        Create(option);
        platform::ShowWindow(hwnd, SW_SHOW);
    }
    std::vector<LPARAM> mouse;
    std::vector<int> screens;
};

class XWindowTest : public ::testing::Test {
protected:
    void SetUp() override { platform::headless::restart(); }
    void TearDown() override { platform::headless::restart(); }
};

TEST_F(XWindowTest, MouseIsMappedSignedIntoGamePixelsOnlyInFullScreen) {
    test::ScopedEnv desktop("RUVIMA_HEADLESS_DESKTOP", "1600x1200");
    platform::headless::restart();
    GameLike window;
    window.Open();
    auto click = [&](int x, int y) {
        window.mouse.clear();
        // Masking keeps the low 16 bits, so -10 travels as 0xFFF6 and the receiver must read each
        // half as a signed number.
        platform::SendMessage(window.hwnd, WM_LBUTTONDOWN, MK_LBUTTON,
                              MAKELPARAM(WORD(x & 0xFFFF), WORD(y & 0xFFFF)));
        // The list was cleared first, so this is the position from this click; -1 means that no
        // mouse message arrived and matches none of the expected values.
        return window.mouse.empty() ? LPARAM(-1) : window.mouse.back();
    };
    EXPECT_EQ(click(100, 100), 0x00640064);  // windowed: as given
    window.SetFullScreen(true);
    ASSERT_TRUE(window.full_screen);
    struct Case {
        int x, y;
        uint32_t expected;
    };
    // On 1600x1200 the scale is 1600/1280 = 1.25 and the picture starts at row 150. Point (100,
    // 100) gives 100/1.25 = 80 and (100 - 150)/1.25 = -40, packed as 0xFFD8 over 0x0050. For (-10,
    // 149) the row is -0.8, which becomes 0 and not -1.
    const Case cases[] = {
        {100, 100, 0xFFD80050},  // (80, -40): above the picture
        {-10, 149, 0x0000FFF8},  // (-8, 0): a drag past the left edge, truncated toward zero
        {800, 600, 0x01680280},  // (640, 360)
    };
    for (const Case& c : cases)
        EXPECT_EQ(uint32_t(click(c.x, c.y)), c.expected) << c.x << "," << c.y;
    window.SetFullScreen(false);
    EXPECT_EQ(click(100, 100), 0x00640064);
    platform::DestroyWindow(window.hwnd);
}

TEST_F(XWindowTest, TheWindowedPositionFollowsMovesButNotFullScreenOnes) {
    GameLike window;
    window.Open();
    EXPECT_EQ(window.saved_x, 320);
    EXPECT_EQ(window.saved_width, 1280);
    // This is the style from before ShowWindow. The one read back at the end, 0x12CA0000, differs
    // only by WS_VISIBLE (0x10000000), so coming back from full screen must leave the window
    // visible.
    EXPECT_EQ(window.saved_style, 0x02CA0000u);
    platform::SetWindowPos(window.hwnd, nullptr, 40, 50, 1280, 720, 0);
    platform::SendMessage(window.hwnd, WM_MOVE, 0, MAKELPARAM(40, 50));
    EXPECT_EQ(window.saved_x, 40);
    EXPECT_EQ(window.saved_y, 50);
    window.SetFullScreen(true);
    // A move to 0,0 in full screen must not replace the saved 40,50, or the window would return to
    // the corner.
    platform::SendMessage(window.hwnd, WM_MOVE, 0, 0);
    EXPECT_EQ(window.saved_x, 40);
    window.SetFullScreen(false);
    RECT rect{};
    platform::GetWindowRect(window.hwnd, &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right - rect.left, 1280);
    EXPECT_EQ(platform::GetWindowStyle(window.hwnd), 0x12CA0000u);
    // One change on entering and one on leaving; the moves add none.
    std::vector<int> screens = {1, 0};
    EXPECT_EQ(window.screens, screens);
    platform::DestroyWindow(window.hwnd);
}

TEST_F(XWindowTest, AspectModeWaitsForTheNextSwitch) {
    test::TempDir dir;
    auto trace = dir.path() / "trace.txt";
    test::ScopedEnv trace_env("RUVIMA_HEADLESS_TRACE", trace.c_str());
    test::ScopedEnv desktop("RUVIMA_HEADLESS_DESKTOP", "1600x900");
    test::ScopedEnv modes("RUVIMA_HEADLESS_MODES", "1280x720,1920x1080,2560x1440");
    platform::headless::restart();
    GameLike window;
    window.Open();
    window.SetAspectMode(true);
    EXPECT_TRUE(window.screens.empty());  // nothing happens in a window
    window.SetFullScreen(true);
    // In full screen the new setting applies at once, by a second expansion without a return to
    // the window, hence 2 and then 1 with no 0 between them.
    window.SetAspectMode(false);  // re-expands in place
    std::vector<int> screens = {2, 1};
    EXPECT_EQ(window.screens, screens);
    platform::DestroyWindow(window.hwnd);
    std::ifstream in(trace);
    std::vector<std::string> on;
    for (std::string line; std::getline(in, line);)
        if (line.find("fullscreen on") != std::string::npos)
            on.push_back(line.substr(line.find("fullscreen")));
    // Aspect mode picks 2560x1440 out of the three listed modes, and without it the game's own
    // 1280x720 is used. The desktop is 16:9 as well, so the picture fills it both times and only
    // the mode differs.
    std::vector<std::string> expected = {"fullscreen on mode=2560x1440 rect=0,0,1600,900",
                                         "fullscreen on mode=1280x720 rect=0,0,1600,900"};
    EXPECT_EQ(on, expected);
}

TEST_F(XWindowTest, MaximiseAndAltEnterSwitch) {
    GameLike window;
    window.Open();
    EXPECT_EQ(platform::SendMessage(window.hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0), 0);
    EXPECT_TRUE(window.full_screen);
    // In a key message's lParam bit 29 says that Alt is down, and bits 30 and 31 mark a release.
    // The cast through int32_t sign-extends the value into a wider LPARAM.
    EXPECT_EQ(
        platform::SendMessage(window.hwnd, WM_SYSKEYUP, VK_RETURN, LPARAM(int32_t(0xE0000001u))),
        0);
    EXPECT_FALSE(window.full_screen);
    platform::DestroyWindow(window.hwnd);
}

TEST_F(XWindowTest, WaitMovieTakesExactlyItsTimeAndLeavesTheQueueAlone) {
    GameLike window;
    window.Open();
    // Posted before the wait, so a WaitMovie that pumped messages would consume it and the
    // PeekMessage below would find nothing.
    platform::PostMessage(window.hwnd, WM_USER, 0, 0);
    uint32_t before = platform::tick_ms();
    window.WaitMovie(1000);
    // An exact match is possible only if the wait moves the clock by precisely its argument.
    EXPECT_EQ(platform::tick_ms() - before, 1000u);
    MSG msg;
    ASSERT_TRUE(platform::PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_FALSE(window.IsMoviePlaying());
    // A missing file comes back as false, although XVideo::Play raises for one.
    EXPECT_FALSE(window.PlayMovie("no-such-movie.mpg"));
    platform::DestroyWindow(window.hwnd);
}

}  // namespace
