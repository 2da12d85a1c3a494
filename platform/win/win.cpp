/*
 * Gives window message numbers a readable form for traces: a fixed name where one is listed,
 * otherwise the number in hexadecimal.
 */
#include "platform/win/win.h"

#include <cstdio>

namespace platform {

// Listed names are string literals and stay valid for good. Text for an unlisted number lives in a
// per-thread buffer that the next unlisted number on that thread overwrites, so copy it if it must
// last.
const char* message_name(UINT message) {
    switch (message) {
// The macro makes the case label and its text from one token, so they cannot drift apart.
// WM_MOUSEFIRST and WM_MOUSELAST cannot be added: they equal WM_MOUSEMOVE and WM_XBUTTONDBLCLK,
// and duplicate cases do not compile.
#define RUVIMA_NAME(m) \
    case m:            \
        return #m;
        RUVIMA_NAME(WM_NULL)
        RUVIMA_NAME(WM_CREATE)
        RUVIMA_NAME(WM_DESTROY)
        RUVIMA_NAME(WM_MOVE)
        RUVIMA_NAME(WM_SIZE)
        RUVIMA_NAME(WM_ACTIVATE)
        RUVIMA_NAME(WM_SETFOCUS)
        RUVIMA_NAME(WM_KILLFOCUS)
        RUVIMA_NAME(WM_SETTEXT)
        RUVIMA_NAME(WM_PAINT)
        RUVIMA_NAME(WM_CLOSE)
        RUVIMA_NAME(WM_QUIT)
        RUVIMA_NAME(WM_ERASEBKGND)
        RUVIMA_NAME(WM_SHOWWINDOW)
        RUVIMA_NAME(WM_ACTIVATEAPP)
        RUVIMA_NAME(WM_SETCURSOR)
        RUVIMA_NAME(WM_GETMINMAXINFO)
        RUVIMA_NAME(WM_WINDOWPOSCHANGED)
        RUVIMA_NAME(WM_DISPLAYCHANGE)
        RUVIMA_NAME(WM_NCCREATE)
        RUVIMA_NAME(WM_NCDESTROY)
        RUVIMA_NAME(WM_KEYDOWN)
        RUVIMA_NAME(WM_KEYUP)
        RUVIMA_NAME(WM_CHAR)
        RUVIMA_NAME(WM_SYSKEYDOWN)
        RUVIMA_NAME(WM_SYSKEYUP)
        RUVIMA_NAME(WM_SYSCHAR)
        RUVIMA_NAME(WM_COMMAND)
        RUVIMA_NAME(WM_SYSCOMMAND)
        RUVIMA_NAME(WM_TIMER)
        RUVIMA_NAME(WM_MOUSEMOVE)
        RUVIMA_NAME(WM_LBUTTONDOWN)
        RUVIMA_NAME(WM_LBUTTONUP)
        RUVIMA_NAME(WM_LBUTTONDBLCLK)
        RUVIMA_NAME(WM_RBUTTONDOWN)
        RUVIMA_NAME(WM_RBUTTONUP)
        RUVIMA_NAME(WM_RBUTTONDBLCLK)
        RUVIMA_NAME(WM_MBUTTONDOWN)
        RUVIMA_NAME(WM_MBUTTONUP)
        RUVIMA_NAME(WM_MBUTTONDBLCLK)
        RUVIMA_NAME(WM_MOUSEWHEEL)
        RUVIMA_NAME(WM_XBUTTONDOWN)
        RUVIMA_NAME(WM_XBUTTONUP)
        RUVIMA_NAME(WM_XBUTTONDBLCLK)
#undef RUVIMA_NAME
    }
    // Unnamed numbers (application messages and the like): one slot per thread is enough for a
    // trace line that is formatted right away.
    thread_local char text[16];
    // WM_USER gives "WM_0x0400". Even eight hex digits need only 14 bytes with the terminator, so
    // the buffer suffices.
    std::snprintf(text, sizeof text, "WM_0x%04X", static_cast<unsigned>(message));
    return text;
}

}  // namespace platform
