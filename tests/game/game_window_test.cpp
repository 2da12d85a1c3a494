// The game window: keys and mouse buttons to event codes through the accelerators, the mouse
// position, repaints and the "Screen" setting written back on display changes.
#include "game/game_window.h"

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_core.h"
#include "game/game_main.h"
#include "platform/win/accelerator.h"
#include "platform/win/window.h"
#include "squirrel/sq_holder.h"
#include "tests/game/event_points.h"
#include "tests/game/game_core_fixture.h"

namespace {

// A boot script's settings, and a SaveConfig that counts its calls.
constexpr char kConfig[] =
    "Config <- { Screen = 0 }; saves <- 0; function SaveConfig() { ::saves++; }";

// Most tests here hand a message straight to WndProc and read the outcome from GameMain, the
// script's Config table or the trace; the first goes through scripted input and Pump instead.
class GameWindow : public test::GameCoreTest {};

TEST_F(GameWindow, KeysAndButtonsBecomeEventCodes) {
    SetInput(test::event_points_input());
    Restart();
    RunScript(kConfig);
    OpenWindow();

    std::vector<uint16_t> expected, recorded;
    for (const test::EventPoint& point : test::event_points()) {
        ASSERT_TRUE(GameMain::Pump(-1, true));
        // A point with event 0 adds nothing to expected, so a code left standing from an earlier
        // pump would show up as an extra entry in recorded.
        if (point.event) expected.push_back(point.event);
        if (GameMain::GetEvent()) recorded.push_back(uint16_t(GameMain::GetEvent()));
        if (point.lines[0] == "click L 640 360") {
            EXPECT_EQ(GameMain::MouseX(), 640);
            EXPECT_EQ(GameMain::MouseY(), 360);
        }
    }
    EXPECT_EQ(recorded, expected);
    // Alt+Return, last, switched to full screen and wrote the setting back.
    EXPECT_EQ(SQ_::GetConfig("Screen"), 1);
    EXPECT_EQ(ScriptNumber("saves"), 1);
}

// Event codes come only from the accelerator table: without one, a key reaches the window
// procedure as a plain key message and sets nothing.
TEST_F(GameWindow, WithoutAnAcceleratorTableKeysGiveNoEvents) {
    OpenWindow();
    GameWindowI& window = game_window();
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE), WPARAM(VK_SPACE), WPARAM(VK_F1)}) {
        // Cleared for each key, so a code left by an earlier key cannot blur the check at the end.
        GameMain::SetEvent(0);
        MSG msg{};
        msg.hwnd = window.hwnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        // A null table matches nothing, so the message is still undelivered; the two WndProc calls
        // below deliver the key by hand.
        EXPECT_FALSE(platform::TranslateAccelerator(window.hwnd, nullptr, &msg)) << key;
        window.WndProc(window.hwnd, WM_KEYDOWN, key, 0);
        window.WndProc(window.hwnd, WM_KEYUP, key, 0);
        EXPECT_EQ(GameMain::GetEvent(), 0) << key;
    }
}

TEST_F(GameWindow, MouseWordsAreSignedSoTheLetterboxBarReadsNegative) {
    OpenWindow();
    GameWindowI& window = game_window();
    // The low word is x and the high word y: 0xFFFA is 65530 unsigned but -6 as a signed 16-bit
    // value, and 0xFFF0 is -16.
    window.WndProc(window.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(0xFFFA, 0xFFF0));
    EXPECT_EQ(GameMain::MouseX(), -6);
    EXPECT_EQ(GameMain::MouseY(), -16);
    window.WndProc(window.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(1279, 719));
    EXPECT_EQ(GameMain::MouseX(), 1279);
    EXPECT_EQ(GameMain::MouseY(), 719);
}

TEST_F(GameWindow, TheWheelTurnsToPagesAndAZeroDeltaKeepsTheCode) {
    OpenWindow();
    GameWindowI& window = game_window();
    struct Case {
        int16_t delta;
        uint16_t event;
    } cases[] = {{120, 0xFF0B}, {1, 0xFF0B}, {-120, 0xFF0A}, {0, 0x1234}};
    for (const Case& c : cases) {
        // A marker that no wheel turn produces: it shows that delta 0 leaves the event alone
        // rather than clearing it.
        GameMain::SetEvent(0x1234);
        // The delta travels in the high word of wParam: -120 goes in as 0xFF88 and has to be read
        // back as signed.
        window.WndProc(window.hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(c.delta)), 0);
        EXPECT_EQ(uint16_t(GameMain::GetEvent()), c.event) << c.delta;
    }
}

TEST_F(GameWindow, ADisplayChangeWritesTheScreenSettingBack) {
    OpenWindow();
    RunScript(kConfig);
    GameWindowI& window = game_window();
    struct Case {
        bool full_screen, aspect_mode;
        int setting;
    } cases[] = {{true, false, 1}, {false, true, 0}, {true, true, 2}, {false, false, 0}};
    int saves = 0;
    // aspect_mode counts only together with full_screen: alone it gives 0, with it 2, and full
    // screen without it gives 1.
    for (const Case& c : cases) {
        window.full_screen = c.full_screen;
        window.aspect_mode = c.aspect_mode;
        window.WndProc(window.hwnd, WM_DISPLAYCHANGE, 32, 0);
        EXPECT_EQ(SQ_::GetConfig("Screen"), c.setting);
        EXPECT_EQ(ScriptNumber("saves"), ++saves);
    }
    // The window object outlives this function, so both flags are put back whatever case the table
    // ends with.
    window.full_screen = window.aspect_mode = false;
}

TEST_F(GameWindow, APaintPresentsTheScreenAndValidates) {
    OpenWindow();
    GameWindowI& window = game_window();
    auto presents = [this] {
        int n = 0;
        for (const auto& line : Trace()) n += line.find(" present ") != std::string::npos;
        return n;
    };
    // Counted first, because opening the window may already have presented.
    int before = presents();
    platform::InvalidateRect(window.hwnd, nullptr, false);
    window.WndProc(window.hwnd, WM_PAINT, 0, 0);
    EXPECT_EQ(presents(), before + 1);
    MSG msg;
    // WM_PAINT stays pending while part of the window is invalid, so finding none shows that the
    // handler validated it.
    EXPECT_FALSE(platform::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(GameWindow, DestroyingTheWindowEndsTheLoops) {
    OpenWindow();
    platform::DestroyWindow(game_window().hwnd);
    EXPECT_FALSE(GameMain::Pump(0, false));
    EXPECT_TRUE(GameMain::InRestore());
}

}  // namespace
