/*
 * Turns window messages into calls on the drawing, movie and sound members, and switches the
 * window between its two shapes. WM_CREATE records geometry and styles and sets up drawing and
 * sound, so it has to come before a switch or a movie; WM_DESTROY takes them down again.
 * SetFullScreen goes back to the saved geometry, whose position WM_MOVE updates only while
 * windowed. What is not consumed here goes on to Window::Dispatch.
 */
#include "display/x_window.h"

#include <algorithm>

#include "platform/time/clock.h"
#include "platform/time/idle.h"
#include "platform/win/window.h"

namespace {

// SWP_FRAMECHANGED makes the system apply the style set just before, and SWP_NOZORDER makes it
// ignore the null window handle passed for the order.
constexpr UINT kSwitchFlags = SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOCOPYBITS | SWP_NOOWNERZORDER;
// How often WaitMovie looks for due frames.
constexpr uint32_t kMovieServiceMs = 5;

}  // namespace

void XWindow::SetFullScreen(bool on) {
    if (on == full_screen) return;
    video.Stop();
    if (on) {
        // Set before the window moves: the WM_MOVE that follows would otherwise overwrite the
        // saved position with 0, 0.
        full_screen = true;
        try {
            SIZE desktop = platform::GetDesktopSize();
            platform::SetWindowStyle(hwnd, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                     saved_ex_style | WS_EX_TOPMOST);
            platform::SetWindowPos(hwnd, nullptr, 0, 0, desktop.cx, desktop.cy, kSwitchFlags);
            draw.Expand(aspect_mode);
            return;
        } catch (...) {
            // Logged by the raiser; back to the window as it was.
        }
    }
    // A request for windowed mode and a failed switch both end here; Shrink does nothing if full
    // screen was never entered.
    full_screen = false;
    draw.Shrink();
    platform::SetWindowStyle(hwnd, saved_style | WS_VISIBLE, saved_ex_style);
    platform::SetWindowPos(hwnd, nullptr, saved_x, saved_y, saved_width, saved_height,
                           kSwitchFlags);
}

void XWindow::SetAspectMode(bool on) {
    if (on == aspect_mode) return;
    aspect_mode = on;
    // While windowed the flag is only remembered, and the next switch to full screen hands it to
    // Expand.
    if (!full_screen) return;
    try {
        video.Stop();
        draw.Expand(aspect_mode);
    } catch (...) {
        SetFullScreen(false);
    }
}

bool XWindow::PlayMovie(const char* path) {
    try {
        video.Play(hwnd, path, draw.PictureRect(), draw.FullScreen());
        return true;
    } catch (...) {
        return false;
    }
}

void XWindow::StopMovie() { video.Stop(); }

bool XWindow::IsMoviePlaying() { return video.IsPlaying(); }

void XWindow::WaitMovie(int ms) {
    uint32_t start = platform::tick_ms();
    uint32_t total = ms > 0 ? uint32_t(ms) : 0;
    for (;;) {
        // Comes before the time check, so even a zero or negative wait services the movie once.
        video.Service();
        // Unsigned subtraction survives a wrap of the counter: from 0xFFFFFFF0 to 0x00000010 is 32
        // ms.
        uint32_t elapsed = platform::tick_ms() - start;
        if (elapsed >= total) break;
        // The last sleep is cut to what remains: a wait of 12 ms asks for 5, 5 and 2 when the
        // sleeps are exact.
        platform::SleepMs(std::min(kMovieServiceMs, total - elapsed));
    }
}

LRESULT XWindow::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        // Signed: a drag past the left edge reads negative, not as about 65530.
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        // Negative points keep their sign in 16 bits: -5 is packed as 0xFFFB and GET_X_LPARAM
        // reads -5 again.
        if (draw.ScreenToGame(x, y)) lParam = MAKELPARAM(WORD(x & 0xFFFF), WORD(y & 0xFFFF));
    }
    switch (message) {
        case WM_CREATE:
            if (lParam) {
                const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
                saved_x = create->x;
                saved_y = create->y;
                saved_width = create->cx;
                saved_height = create->cy;
                saved_style = DWORD(create->style);
                saved_ex_style = create->dwExStyle;
            }
            draw.Init(hwnd, 1280, 720);
            sound.Init(hwnd);
            break;
        case WM_DESTROY:
            video.Stop();
            draw.Release();
            sound.Term();
            break;
        case WM_MOVE:
            if (!full_screen) {
                RECT rect{};
                if (platform::GetWindowRect(hwnd, &rect)) {
                    saved_x = rect.left;
                    saved_y = rect.top;
                }
            }
            break;
        case WM_ACTIVATE:
            // The high word is non-zero when the window is minimised; a mere loss of focus leaves
            // the movie running.
            if (HIWORD(wParam) != 0) video.Stop();
            break;
        case WM_PAINT:
            if (video.Paint(hwnd)) return 0;
            break;
        case WM_DISPLAYCHANGE:
            video.DisplayModeChanged(hwnd);
            break;
        case WM_SYSKEYUP:
            // Acting on the release of Alt+Enter gives one switch per press, where key-down
            // messages would repeat.
            if (wParam == VK_RETURN) {
                SetFullScreen(!full_screen);
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            // The system uses the low four bits itself: 0xF032 has to match SC_MAXIMIZE, 0xF030.
            if ((wParam & 0xFFF0) == SC_MAXIMIZE) {
                SetFullScreen(true);
                return 0;
            }
            break;
        default:
            break;
    }
    return Window::Dispatch(hwnd, message, wParam, lParam);
}
