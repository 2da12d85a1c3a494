#include "game/game_window.h"

#include <array>

#include "game/game_main.h"
#include "platform/win/accelerator.h"
#include "platform/win/window.h"
#include "squirrel/sq_holder.h"

namespace {

// The keys the game reads, each sent back as WM_COMMAND with its event code; the Alt key itself
// comes first and sends 0, so that Alt alone clears a pending event.
std::array<ACCEL, 27> accelerator_records() {
    std::array<ACCEL, 27> records = {{
        {FVIRTKEY | FALT, VK_MENU, 0},
        {FVIRTKEY, VK_LEFT, 0xFF06},
        {FVIRTKEY, VK_RIGHT, 0xFF07},
        {FVIRTKEY, VK_DOWN, 0xFF09},
        {FVIRTKEY, VK_UP, 0xFF08},
        {FVIRTKEY, VK_PRIOR, 0xFF0B},
        {FVIRTKEY, VK_NEXT, 0xFF0A},
        {FVIRTKEY, VK_SPACE, 0xFF04},
        {FVIRTKEY, VK_RETURN, 0xFF01},
        {FVIRTKEY, VK_ESCAPE, 0xFF03},
        {FVIRTKEY, VK_TAB, 0xFF1C},
        {FVIRTKEY, VK_INSERT, 0xFF12},
        {FVIRTKEY, VK_DELETE, 0xFF13},
        {FVIRTKEY, VK_HOME, 0xFF10},
        {FVIRTKEY, VK_END, 0xFF11},
    }};
    for (WORD i = 0; i < 12; ++i) records[15 + i] = {FVIRTKEY, WORD(VK_F1 + i), WORD(0xFF20 + i)};
    return records;
}

constexpr DWORD kGameWindowStyle = 0x02CA0000;  // clip children, caption, system menu, minimise

}  // namespace

GameWindowI::~GameWindowI() {
    // A window still open at teardown (a test that never closed it) must not outlive its object.
    if (hwnd) platform::DestroyWindow(hwnd);
    if (accelerators_) platform::DestroyAcceleratorTable(accelerators_);
}

void GameWindowI::Create() {
    if (!accelerators_) {
        auto records = accelerator_records();
        accelerators_ = platform::CreateAcceleratorTable(records.data(), int(records.size()));
    }
    Window::Option option;
    option.icon = nullptr;
    option.background = nullptr;
    option.style = kGameWindowStyle;
    option.Adjust(1280, 720);
    option.Center();
    Window::Create(option);
    if (hwnd) platform::ShowWindow(hwnd, SW_SHOW);
}

bool GameWindowI::TranslateAccelerator(MSG* msg) {
    return hwnd && platform::TranslateAccelerator(hwnd, accelerators_, msg);
}

LRESULT GameWindowI::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        // Signed, so that a point left of or above the picture (the letterbox bars) is negative.
        GameMain::mouse_x_ = GET_X_LPARAM(lParam);
        GameMain::mouse_y_ = GET_Y_LPARAM(lParam);
    }
    switch (message) {
        case WM_LBUTTONDOWN:
            GameMain::SetEvent(int16_t(0xFF01));
            return 0;
        case WM_RBUTTONDOWN:
            GameMain::SetEvent(int16_t(0xFF03));
            return 0;
        case WM_MBUTTONDOWN:
            GameMain::SetEvent(int16_t(0xFF05));
            return 0;
        case WM_MOUSEMOVE:
            if (wParam & MK_LBUTTON) GameMain::SetEvent(int16_t(0xFF02));
            break;
        case WM_MOUSEWHEEL: {
            auto delta = int16_t(HIWORD(wParam));
            if (delta > 0) GameMain::SetEvent(int16_t(0xFF0B));
            if (delta < 0) GameMain::SetEvent(int16_t(0xFF0A));
            return 0;
        }
        case WM_COMMAND:
            if (HIWORD(wParam) == 1) GameMain::SetEvent(int16_t(LOWORD(wParam)));
            return 0;
        case WM_PAINT:
            GameMain::Present();
            platform::ValidateRect(hwnd, nullptr);
            return 0;
        case WM_DISPLAYCHANGE:
            SQ_::SetConfig("Screen", full_screen ? (aspect_mode ? 2 : 1) : 0);
            break;
        case WM_DESTROY:
            platform::PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return platform::DefWindowProc(hwnd, message, wParam, lParam);
}
