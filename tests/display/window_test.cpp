// Window objects bound to platform windows, and XDraw presenting through the headless trace.
#include "display/window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "display/x_draw.h"
#include "platform/headless/headless.h"
#include "platform/win/window.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Recorder stands in for a program's window: it notes each message it is handed, then answers it.
// A message is recorded before the throw check, so one whose handler throws still shows up in
// seen. WM_USER gets 77 and everything else DefWindowProc's answer; for WM_USER that answer is 0,
// so a sender can tell from the result which of the two replied.
class Recorder : public Window {
public:
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) override {
        seen.push_back(message);
        if (message == throw_on) throw std::runtime_error("handler failed");
        if (message == WM_USER) return 77;
        return platform::DefWindowProc(hwnd, message, w, l);
    }
    std::vector<UINT> seen;
    // Matches no message sent in these tests, so nothing throws until a test stores a real message
    // number here.
    UINT throw_on = 0xFFFFFFFF;
};

class WindowTest : public ::testing::Test {
protected:
    // Runs before the test body, so a test that sets RUVIMA_HEADLESS variables has to call
    // restart() again after setting them.
    void SetUp() override { platform::headless::restart(); }
    // By now the body's locals are gone, ScopedEnv objects included, so this restart comes up
    // without the test's settings.
    void TearDown() override { platform::headless::restart(); }
};

TEST_F(WindowTest, BindsAtTheFirstMessageAndLetsGoAtDestroy) {
    Recorder window;
    window.Create(Window::Option());
    ASSERT_NE(window.hwnd, nullptr);
    ASSERT_FALSE(window.seen.empty());
    EXPECT_EQ(window.seen.front(), UINT(WM_CREATE));
    // A copy is needed because destroying the window clears window.hwnd, and the old handle is
    // still wanted to check that its user pointer is gone.
    HWND hwnd = window.hwnd;
    EXPECT_EQ(platform::SendMessage(hwnd, WM_USER, 0, 0), 77);
    platform::DestroyWindow(hwnd);
    EXPECT_EQ(window.hwnd, nullptr);
    EXPECT_EQ(platform::GetWindowUser(hwnd), nullptr);
    // WM_NCDESTROY and anything later never reach the object.
    EXPECT_EQ(window.seen.back(), UINT(WM_DESTROY));
}

TEST_F(WindowTest, AnExceptionGetsDefWindowProcsAnswerAndKeepsTheBinding) {
    Recorder window;
    window.Create(Window::Option());
    window.throw_on = WM_USER;
    // The throw comes before the line that returns 77, so 0 can only be the default answer, and
    // the exception must not travel out of SendMessage.
    EXPECT_EQ(platform::SendMessage(window.hwnd, WM_USER, 0, 0), 0);
    EXPECT_NE(window.hwnd, nullptr);
    window.throw_on = 0xFFFFFFFF;
    // The same message reaches the object again and gets 77, which shows that the failed handler
    // did not unbind it.
    EXPECT_EQ(platform::SendMessage(window.hwnd, WM_USER, 0, 0), 77);
    platform::DestroyWindow(window.hwnd);
}

TEST_F(WindowTest, ActivationFollowsTheLowWordOnly) {
    Recorder window;
    window.Create(Window::Option());
    struct Case {
        WPARAM w;
        bool active;
    };
    // The high word of WM_ACTIVATE's wParam is the minimised flag. MAKEWPARAM(WA_INACTIVE, 1) is
    // 0x00010000, nonzero as a whole yet inactive, so testing all of w would get the second case
    // wrong. The expected values alternate, so a flag left over from the case before also fails.
    const Case cases[] = {{MAKEWPARAM(WA_ACTIVE, 1), true},
                          {MAKEWPARAM(WA_INACTIVE, 1), false},
                          {MAKEWPARAM(WA_CLICKACTIVE, 0), true},
                          {MAKEWPARAM(WA_INACTIVE, 0), false}};
    for (const Case& c : cases) {
        platform::SendMessage(window.hwnd, WM_ACTIVATE, c.w, 0);
        EXPECT_EQ(window.active, c.active) << std::hex << c.w;
    }
    platform::DestroyWindow(window.hwnd);
}

TEST_F(WindowTest, FailedCreationRaises) {
    test::ScopedEnv fail("RUVIMA_HEADLESS_FAIL", "window");
    // SetUp's restart came before the variable was set; this one lets the back end see it.
    platform::headless::restart();
    test::LogCapture log;
    Recorder window;
    EXPECT_THROW(window.Create(Window::Option()), std::runtime_error);
    EXPECT_NE(log.last().find("windows error: Window::Create[52]"), std::string::npos)
        << log.last();
}

// A file that cannot be opened gives an empty vector, so the caller's expectations fail instead of
// an exception being thrown here.
std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(WindowTest, DrawPresentsOneToOneOrIntoTheLetterbox) {
    test::TempDir dir;
    auto trace = dir.path() / "trace.txt";
    test::ScopedEnv trace_env("RUVIMA_HEADLESS_TRACE", trace.c_str());
    test::ScopedEnv desktop("RUVIMA_HEADLESS_DESKTOP", "1920x1200");
    platform::headless::restart();
    test::LogCapture log;

    // Before Init both calls raise logic_error, and Draw does so even for an empty view, which is
    // simply skipped once the object is bound.
    XDraw unbound;
    EXPECT_THROW(unbound.Draw(PixelView{}), std::logic_error);
    EXPECT_THROW(unbound.Expand(false), std::logic_error);

    Recorder window;
    window.Create(Window::Option());
    XDraw draw;
    draw.Init(window.hwnd, 1280, 720);
    std::vector<uint8_t> pixels(1280 * 720 * 4, 0);
    draw.Draw(PixelView{});  // an empty picture draws nothing
    draw.Draw(PixelView{pixels.data(), 1280, 720, 1280 * 4});
    int x = 5, y = 6;
    // In a window the call answers false and leaves the caller's coordinates as they were.
    EXPECT_FALSE(draw.ScreenToGame(x, y));
    EXPECT_EQ(x, 5);

    draw.Expand(false);
    EXPECT_TRUE(draw.FullScreen());
    // The scale is the smaller of 1920/1280 = 1.5 and 1200/720 = 1.67, so the picture is 1920x1080
    // and the 120 spare rows split into 60 above and 60 below. bottom is the exclusive edge, 60 +
    // 1080 = 1140, while the trace line checked below gives the height, 1080, as its last number.
    RECT picture = draw.PictureRect();
    EXPECT_EQ(picture.top, 60);
    EXPECT_EQ(picture.bottom, 1140);
    x = 960;
    y = 60;
    // Undoes the letterbox: 960 / 1.5 = 640 and (60 - 60) / 1.5 = 0.
    EXPECT_TRUE(draw.ScreenToGame(x, y));
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 0);
    draw.Draw(PixelView{pixels.data(), 1280, 720, 1280 * 4});
    draw.Shrink();
    draw.Shrink();  // only once out of full screen
    platform::DestroyWindow(window.hwnd);

    std::vector<std::string> lines = lines_of(trace);
    auto has = [&](const std::string& what) {
        for (const auto& line : lines)
            if (line.find(what) != std::string::npos) return true;
        return false;
    };
    // Counts lines that contain the text, not occurrences: each comparison adds 0 or 1.
    auto count = [&](const std::string& what) {
        int n = 0;
        for (const auto& line : lines) n += line.find(what) != std::string::npos;
        return n;
    };
    EXPECT_TRUE(has("fullscreen on mode=1280x720 rect=0,60,1920,1080"));
    EXPECT_EQ(count("fullscreen off"), 1);
    // One from Expand and one from the first Shrink; the repeated Shrink must add none.
    EXPECT_EQ(count("msg WM_DISPLAYCHANGE"), 2);
    // Three Draw calls follow Init, but the empty one leaves no present.
    EXPECT_EQ(count(" present "), 2);
    // The first present at time 0, the second a frame later.
    EXPECT_TRUE(has("0 present 1 0 crc="));
    EXPECT_TRUE(has("16 present 2 16 crc="));
}

TEST_F(WindowTest, MousePointsMapThroughTheOutputAsItIsNow) {
    test::ScopedEnv desktop("RUVIMA_HEADLESS_DESKTOP", "1920x1200");
    platform::headless::restart();
    Recorder window;
    window.Create(Window::Option());
    XDraw draw;
    draw.Init(window.hwnd, 1280, 720);
    draw.Expand(false);
    // The output changes with no present in between.
    struct Case {
        int width, height, x, y, gx, gy;
    } cases[] = {
        {1920, 1200, 960, 60, 640, 0}, {1280, 1024, 640, 152, 640, 0},
        {1280, 1024, 0, 871, 0, 719},  {1, 1, 0, 0, 0, 0},
        {1, 1200, 0, 600, 0, 720},
    };
    // At 1280x1024 the scale is 1 and the bars are (1024 - 720) / 2 = 152 rows, so y 152 maps to 0
    // and 871 to 719. One pixel of width gives a height of 720 / 1280, which is 0 in whole
    // numbers, so those cases would expose a division by it. The last expects 720, one past the
    // bottom game row: results are not clamped to the picture.
    for (const Case& c : cases) {
        // Only the size changes, as SWP_NOMOVE makes the call ignore the two zeros. A mapping that
        // kept the size from Expand or from the last present would fail from the second case on.
        platform::SetWindowPos(window.hwnd, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE);
        int x = c.x, y = c.y;
        EXPECT_TRUE(draw.ScreenToGame(x, y));
        EXPECT_EQ(x, c.gx) << c.width << "x" << c.height;
        EXPECT_EQ(y, c.gy) << c.width << "x" << c.height;
    }
    draw.Shrink();
    platform::DestroyWindow(window.hwnd);
}

TEST_F(WindowTest, DrawTakesTheGameImage) {
    test::TempDir dir;
    auto trace = dir.path() / "trace.txt";
    test::ScopedEnv trace_env("RUVIMA_HEADLESS_TRACE", trace.c_str());
    platform::headless::restart();
    Recorder window;
    window.Create(Window::Option());
    XDraw draw;
    draw.Init(window.hwnd, 1280, 720);
    Image empty;
    draw.Draw(empty);
    Image picture;
    // The arguments multiply to 4 * 2 * 1 = 8, the number of bytes the checksum below covers.
    picture.Create(4, 2, 1);
    draw.Draw(picture);
    platform::DestroyWindow(window.hwnd);
    int presents = 0;
    std::string crc;
    for (const auto& line : lines_of(trace))
        if (line.find(" present ") != std::string::npos) {
            ++presents;
            // Takes everything from "crc=" to the end of the line, so the exact comparison below
            // holds only while the checksum is the last field.
            crc = line.substr(line.find("crc="));
        }
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(crc, "crc=6522DF69");  // CRC-32 of the two zeroed pixels' eight bytes
}

}  // namespace
