// Top-level windows and the message queue, in the Win32 shape the engine's window classes
// expect. Main thread only. Messages reach a window's procedure synchronously (SendMessage,
// DispatchMessage, the creation and destruction messages) or through the queue.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/win.h"

namespace platform {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WindowCreateParams {
    const char* class_name = "";  // for traces only: there is no class registry
    const char* title = "";       // CP932
    DWORD style = 0;
    DWORD ex_style = 0;
    int x = CW_USEDEFAULT;  // CW_USEDEFAULT: centred on the desktop
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;  // CW_USEDEFAULT: 1280x720
    int height = CW_USEDEFAULT;
    HWND parent = nullptr;
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    void* create_param = nullptr;  // CREATESTRUCT::lpCreateParams
};

// Makes the window with `user` already set as its user pointer, sends WM_CREATE with a
// CREATESTRUCT before it returns, and answers null when the window cannot be made (see
// GetLastError). A WM_CREATE answer of -1 also fails the creation.
HWND CreateWindow(const WindowCreateParams& params, WNDPROC proc, void* user);

void* GetWindowUser(HWND hwnd);
void SetWindowUser(HWND hwnd, void* user);
bool IsWindow(HWND hwnd);  // made and not yet destroyed

// SW_SHOW and friends: makes the window visible; the focus then arrives as WM_ACTIVATE and a
// WM_PAINT becomes pending. SW_HIDE hides it.
bool ShowWindow(HWND hwnd, int command);

// WM_DESTROY, then WM_NCDESTROY; afterwards messages for the window are dropped and presents do
// nothing.
bool DestroyWindow(HWND hwnd);

// WM_CLOSE destroys; Alt+F4 becomes SC_CLOSE and then WM_CLOSE; WM_PAINT validates. Everything
// else answers 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Both first translate the pending OS events, then give posted and input messages in arrival
// order, then WM_QUIT (once asked for and nothing posted remains), then a pending WM_PAINT.
// `filter` null and `first`/`last` 0 take any message.
bool PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT remove);
// Waits when nothing is there. 0 for WM_QUIT, 1 otherwise.
int GetMessage(MSG* msg, HWND filter, UINT first, UINT last);
// Waits until a message is there or `ms` milliseconds passed; -1 waits without limit. True when
// a message is there.
bool WaitMessage(int ms);

LRESULT DispatchMessage(const MSG* msg);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exit_code);
bool TranslateMessage(const MSG* msg);  // characters are not produced: does nothing

bool ValidateRect(HWND hwnd, const RECT* rect);
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);

// CP932 in, shown as UTF-8.
bool SetWindowText(HWND hwnd, const char* text);

// The window's rectangle on the desktop. The window manager draws any frame outside it, so the
// window rectangle is the client area.
bool GetWindowRect(HWND hwnd, RECT* rect);
bool GetClientRect(HWND hwnd, RECT* rect);
bool SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags);
// Style bookkeeping, as SetWindowLong(GWL_STYLE / GWL_EXSTYLE) keeps it.
bool SetWindowStyle(HWND hwnd, DWORD style, DWORD ex_style);
DWORD GetWindowStyle(HWND hwnd);
DWORD GetWindowExStyle(HWND hwnd);
// The identity: frames are drawn outside the client area.
bool AdjustWindowRect(RECT* rect, DWORD style, bool menu, DWORD ex_style);

SIZE GetDesktopSize();
std::vector<SIZE> EnumDisplayModes();

// The cursor in the window's client pixels; negative (or beyond the size) outside it. False
// when there is no window.
bool GetCursorClientPos(HWND hwnd, POINT* point);

// The physical state of a key now (stands in for GetAsyncKeyState).
bool IsKeyDown(WORD vk);

// The code of the last failed window call (an errno value).
DWORD GetLastError();
// The back end's own words for why the last CreateWindow failed; empty when it gave none.
const std::string& GetLastWindowFailure();

// The window system's id for the window (an X11 window id under SDL); 0 without one.
uint64_t GetNativeWindowId(HWND hwnd);

// ---- full screen: a desktop-sized window; no mode change ever happens ----

// Makes the window cover the desktop; `output` receives the size pictures are shown at. False
// when it cannot.
bool EnterFullScreen(HWND hwnd, SIZE* output);
// After EnterFullScreen: traces the mode and where the picture goes, then sends
// WM_DISPLAYCHANGE.
void AnnounceFullScreen(HWND hwnd, SIZE mode, RECT picture);
// Back to the windowed state (when in full screen), then WM_DISPLAYCHANGE.
void LeaveFullScreen(HWND hwnd);
bool IsFullScreen(HWND hwnd);

// ---- presenter: the window shown is the one live window that was made last ----

// Shows `width` x `height` BGRA pixels (alpha ignored), `pitch` bytes apart, scaled into
// `destination` (client pixels) on black. The last frame is kept for repaints.
void Present(const void* bgra, int width, int height, int pitch, const RECT& destination);
void PresentBlack();

}  // namespace platform
