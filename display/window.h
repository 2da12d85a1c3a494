// One object per top-level window: Window::Create makes the window, the object is bound to it at
// its first message, and from then on every message of that window reaches Dispatch and then
// WndProc. Main thread only.
#pragma once
#include <string>

#include "base/copy_protect.h"
#include "platform/win/win.h"

class WinBase {
public:
    // Null until the window is bound, and again once it has handled WM_DESTROY.
    HWND hwnd = nullptr;
};

class Window : public WinBase, copy_protect____::protect {
public:
    struct Option {
        Option();
        // Outer size for a client area of w x h: the same, as frames are drawn outside it.
        void Adjust(int w, int h);
        // Centres the window's width and height on the desktop (negative when it is larger).
        void Center();

        UINT class_style;
        DWORD style;
        DWORD ex_style;
        std::string class_name;  // empty: the object's own class name
        std::string title;       // CP932
        std::string menu_name;
        HWND parent;
        HMENU menu;
        HICON icon;
        HCURSOR cursor;
        HBRUSH background;
        void* param;
        int x, y, width, height;
    };

    Window() = default;

    void Create(const Option& option);

    // The first stop of every message: keeps the active flag, then WndProc.
    virtual LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The application's handler; it passes what it does not handle to DefWindowProc itself.
    virtual LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // The procedure of every window made here: binds the object on the first message and
    // routes to Dispatch. Nothing thrown below it gets out: the message then gets
    // DefWindowProc's answer.
    static LRESULT ObjectProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    bool active = false;
};
