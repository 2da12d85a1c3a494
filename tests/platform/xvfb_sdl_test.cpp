// The SDL presenter shows the game picture byte for byte: in a window 1:1, in full screen
// letterboxed on black. Runs under xvfb-run with a 1920x1200 screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/x_window.h"
#include "platform/win/game_window.h"
#include "platform/win/window.h"
#include "tests/platform/sdl_system.h"
#include "tests/support/temp_dir.h"

// POSIX leaves this declaration to the program. Passing it on gives child processes the current
// environment, including DISPLAY.
extern char** environ;

namespace {

// Walks the colon-separated entries of PATH. For "/bin:/usr/bin" the first colon is at 4, so the
// next entry starts at 5 and, with no colon after it, runs to the end and is the last one tried.
bool on_path(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

// The strings are taken by value because argv points into them and needs writable, null-terminated
// arrays. Returns -1 if the program cannot be started; otherwise the caller has to wait for the
// child.
pid_t spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Gives the exit code, or -1 both when the start failed and when a signal ended the child.
int run(std::vector<std::string> args) {
    pid_t pid = spawn(std::move(args));
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The old file is removed first so that a failed capture cannot pass off an earlier picture. The
// raw output has no header, just three bytes per pixel; failure gives an empty vector, which the
// size checks below reject.
std::vector<uint8_t> screenshot(const std::string& window, const std::filesystem::path& file) {
    std::filesystem::remove(file);
    if (run({"import", "-window", window, "-depth", "8", "rgb:" + file.string()}) != 0) return {};
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class Shown : public XWindow {
public:
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) override {
        // The paint must be validated here, or WM_PAINT would stay pending and Pump, which has no
        // limit, would never return.
        if (message == WM_PAINT) {
            draw.Draw(PixelView{picture.data(), 1280, 720, 1280 * 4});
            platform::ValidateRect(hwnd, nullptr);
            return 0;
        }
        return platform::DefWindowProc(hwnd, message, w, l);
    }
    void Pump() {
        MSG msg;
        while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            platform::DispatchMessage(&msg);
    }
    void Show() {
        draw.Draw(PixelView{picture.data(), 1280, 720, 1280 * 4});
        Pump();
    }
    std::vector<uint8_t> picture = std::vector<uint8_t>(size_t(1280) * 720 * 4);
};

// Position decides every byte, so a shifted row or swapped channels show up. At x = 300, y = 5 the
// bytes are 44, 5, 41 and 52. The fourth byte varies too, though the screenshot has no place for
// it.
void fill_pattern(std::vector<uint8_t>& p) {
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            uint8_t* px = &p[(size_t(y) * 1280 + size_t(x)) * 4];
            px[0] = uint8_t(x & 255);
            px[1] = uint8_t(y & 255);
            px[2] = uint8_t((x ^ y) & 255);
            px[3] = uint8_t((7 * x) & 255);
        }
}

size_t window_mismatches(const std::vector<uint8_t>& rgb) {
    // A missing or wrongly sized picture counts as the largest size_t, which is never 0, so settle
    // tries again.
    if (rgb.size() != size_t(1280) * 720 * 3) return size_t(-1);
    size_t bad = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const uint8_t* px = &rgb[(size_t(y) * 1280 + size_t(x)) * 3];
            // The screenshot is in the order red, green, blue and the picture has blue first, so
            // bytes 0 and 2 trade places. A pixel counts once however many channels differ.
            bad += px[0] != uint8_t((x ^ y) & 255) || px[1] != uint8_t(y & 255) ||
                   px[2] != uint8_t(x & 255);
        }
    return bad;
}

size_t letterbox_mismatches(const std::vector<uint8_t>& rgb) {
    if (rgb.size() != size_t(1920) * 1200 * 3) return size_t(-1);
    size_t bad = 0;
    for (int y = 0; y < 1200; ++y) {
        // 1280x720 grows by 1.5 to fill the width of 1920, giving a height of 1080. The 120 rows
        // left over split into bars of 60, so the picture covers rows 60 to 1139.
        bool bar = y < 60 || y >= 1140;
        for (int x = 0; x < 1920; ++x) {
            const uint8_t* px = &rgb[(size_t(y) * 1920 + size_t(x)) * 3];
            bad += bar ? (px[0] | px[1] | px[2]) != 0
                       : (px[0] != 0x33 || px[1] != 0x66 || px[2] != 0x99);
        }
    }
    return bad;
}

// The X server shows what was presented a little later: present and look again, a bounded
// number of times, until the screenshot holds the picture.
template <class Check>
size_t settle(Shown& window, const std::string& target, const std::filesystem::path& file,
              Check check) {
    size_t bad = size_t(-1);
    // Starting from the largest size_t makes sure of a first attempt. Fifty tries with 100 ms each
    // sleep for at most 5 s, and the last count is returned so a failure shows how many pixels
    // were off.
    for (int attempt = 0; attempt < 50 && bad != 0; ++attempt) {
        window.Show();
        usleep(100 * 1000);
        window.Pump();
        bad = check(screenshot(target, file));
    }
    return bad;
}

using XvfbSdl = test::SdlSystemTest;

TEST_F(XvfbSdl, PresentsExactlyWindowedAndLetterboxed) {
    ASSERT_TRUE(on_path("import"))
        << "ImageMagick's import is missing: install the package imagemagick";
    ASSERT_TRUE(on_path("openbox")) << "openbox is missing: install the package openbox";
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run (package xvfb)";
    // SDL's dummy driver spares the test a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempDir dir;
    auto shot = dir.path() / "shot.rgb";

    Shown window;
    fill_pattern(window.picture);
    Window::Option option;
    option.style = platform::kGameWindowStyle;
    option.Adjust(1280, 720);
    option.Center();
    window.Create(option);
    ASSERT_NE(window.hwnd, nullptr);
    platform::ShowWindow(window.hwnd, SW_SHOW);
    // import takes a numeric window id as well as the name "root", which is used for the whole
    // screen further down.
    std::string id = std::to_string(platform::GetNativeWindowId(window.hwnd));
    ASSERT_NE(id, "0");
    EXPECT_EQ(settle(window, id, shot, window_mismatches), 0u);

    // Desktop full screen needs a window manager.
    pid_t wm = spawn({"openbox"});
    ASSERT_GT(wm, 0);
    // Gives the window manager time to take over the display before the rectangle is recorded.
    usleep(500 * 1000);
    RECT before{};
    platform::GetWindowRect(window.hwnd, &before);
    window.SetFullScreen(true);
    ASSERT_TRUE(window.full_screen);
    // Holds the test pattern while one plain colour replaces it. Scaling by 1.5 would blend the
    // pattern's neighbouring pixels, but a single colour comes through unchanged.
    std::vector<uint8_t> solid = window.picture;
    for (size_t i = 0; i < window.picture.size(); i += 4) {
        window.picture[i] = 0x99;
        window.picture[i + 1] = 0x66;
        window.picture[i + 2] = 0x33;
    }
    EXPECT_EQ(settle(window, "root", shot, letterbox_mismatches), 0u);

    // The pattern has to be back before the last check, which compares against it.
    window.picture = solid;
    window.SetFullScreen(false);
    RECT after{};
    platform::GetWindowRect(window.hwnd, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(settle(window, id, shot, window_mismatches), 0u);

    platform::DestroyWindow(window.hwnd);
    kill(wm, SIGTERM);
    // Collects the ended child so that it does not remain as a zombie.
    waitpid(wm, nullptr, 0);
}

}  // namespace
