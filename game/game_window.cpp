/*
 * Runs the native window and feeds what the player does into GameMain's static input state. Create
 * makes the accelerator table before the window; a message that TranslateAccelerator accepts
 * returns to WndProc as WM_COMMAND and ends in SetEvent, as mouse buttons and the wheel do
 * directly. Messages not fully handled go on to DefWindowProc.
 */
#include "game/game_window.h"

#include "game/event_codes.h"
#include "game/game_main.h"
#include "platform/win/accelerator.h"
#include "platform/win/game_window.h"
#include "platform/win/window.h"
#include "squirrel/sq_holder.h"

GameWindowI::~GameWindowI() {
    // A window still open at teardown (a test that never closed it) must not outlive its object.
    if (hwnd) platform::DestroyWindow(hwnd);
    if (accelerators_) platform::DestroyAcceleratorTable(accelerators_);
}

void GameWindowI::Create() {
    // A second Create reuses the table, which lives until the destructor.
    if (!accelerators_) {
        // The keys the game reads, each sent back as WM_COMMAND with its event code.
        std::vector<ACCEL> records = platform::game_accelerators();
        accelerators_ = platform::CreateAcceleratorTable(records.data(), int(records.size()));
    }
    Window::Option option;
    option.icon = nullptr;
    option.background = nullptr;
    option.style = platform::kGameWindowStyle;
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
            GameMain::SetEvent(ID_OK);
            return 0;
        case WM_RBUTTONDOWN:
            GameMain::SetEvent(ID_CANCEL);
            return 0;
        case WM_MBUTTONDOWN:
            GameMain::SetEvent(ID_CENTER);
            return 0;
        case WM_MOUSEMOVE:
            if (wParam & MK_LBUTTON) GameMain::SetEvent(ID_DRAG);
            break;
        case WM_MOUSEWHEEL: {
            // The high word is signed: 0xFF88 becomes -120, a turn towards the user, and gives
            // ID_NEXT.
            auto delta = int16_t(HIWORD(wParam));
            if (delta > 0) GameMain::SetEvent(ID_BACK);
            if (delta < 0) GameMain::SetEvent(ID_NEXT);
            return 0;
        }
        case WM_COMMAND:
            // A high word of 1 marks a command that came from an accelerator; menu commands carry
            // 0 and are dropped.
            if (HIWORD(wParam) == 1) GameMain::SetEvent(int16_t(LOWORD(wParam)));
            return 0;
        case WM_PAINT:
            GameMain::Present();
            // Without BeginPaint the update region stays invalid, and Windows would send WM_PAINT
            // again and again.
            platform::ValidateRect(hwnd, nullptr);
            return 0;
        case WM_DISPLAYCHANGE:
            SQ_::SetConfig("Screen", full_screen ? (aspect_mode ? 2 : 1) : 0);
            break;
        case WM_DESTROY:
            // Posts the WM_QUIT that makes GameMain::Pump answer false.
            platform::PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return platform::DefWindowProc(hwnd, message, wParam, lParam);
}
