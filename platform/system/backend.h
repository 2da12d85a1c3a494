// What a back end provides to the window core: one native window, its events, the display and
// the presenter; and to file dialogs, a modal pump and scripted answers. The installed system
// (platform/system/system.h) holds both; without one, windows cannot be made and nothing is
// shown.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/win/input_event.h"
#include "platform/win/win.h"

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;

    // The native window for `hwnd`, client area at (x, y) sized w x h. False: no window (errno
    // set, and `failure` says why in the window system's words when it can).
    virtual bool CreateNative(HWND hwnd, const std::string& title_utf8, int x, int y, int w, int h,
                              std::string& failure) = 0;
    virtual void DestroyNative(HWND hwnd) = 0;
    virtual void ShowNative(HWND hwnd, bool show) = 0;
    virtual void SetTitle(HWND hwnd, const std::string& utf8) = 0;
    virtual void SetStyle(HWND hwnd, DWORD style, DWORD ex_style) = 0;
    // Moves and sizes the client area; moves made here never come back as Moved events.
    virtual void MoveNative(HWND hwnd, int x, int y, int w, int h) = 0;
    // Full screen on: `output` gets the picture area's size. False when it cannot.
    virtual bool SetFullScreen(HWND hwnd, bool on, SIZE* output) = 0;
    // Undoes a maximise the window manager forced.
    virtual void UndoMaximise(HWND hwnd) = 0;

    // The window system's own id of the native window (an X11 window), 0 when there is none.
    virtual uint64_t NativeId(HWND hwnd) = 0;

    virtual SIZE DesktopSize() = 0;
    virtual std::vector<SIZE> DisplayModes() = 0;
    virtual bool CursorClientPos(POINT* point) = 0;

    // The OS events pending now, for the native window.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
    // Waits until an event may be pending or `ms` passed (-1: no limit).
    virtual void Wait(int ms) = 0;

    virtual void Present(const void* bgra, int width, int height, int pitch,
                         const RECT& destination) = 0;
    virtual void PresentBlack() = 0;

    // The idle step of the game's pump and sleeping, for clocks the back end drives.
    virtual void IdlePump(bool reset) = 0;
    virtual void Sleep(uint32_t ms) = 0;
    // A wait of `ms` that `woken` can cut short (see platform/idle.h); the real clock's own
    // unless the back end drives a clock of its own.
    virtual bool ClockWait(uint32_t ms, const std::function<bool()>& woken);
    virtual void ClockNotify();
    virtual void ClockLeave() {}
    // A thread is about to be made: under a lockstep clock it counts as running from now until
    // its first clock wait or its end, so that no advance moves time on before it first waits.
    virtual void ClockThreadStarting() {}
    // The first thing the new thread does: it takes that count over.
    virtual void ClockThreadBegins() {}
    // The thread could not be made: the count goes.
    virtual void ClockThreadNotStarted() {}
};

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // While a modal helper (a file dialog) runs: repaint on expose, drop input, and report a
    // close request so that it can be delivered afterwards.
    virtual void ModalPump(bool& close_requested) = 0;

    // Scripted file-dialog answers: -1 when dialogs are not scripted (the real tools run), 0 for
    // a cancel, 1 with `os_path` set to the answer.
    virtual int DialogAnswer(std::string& os_path) = 0;
};

// The installed system's back ends, or the built-in ones that have no display.
Backend& backend();
DialogRunner& dialog_runner();

// Forgets queued messages, the quit request and the key table (a back end starting over).
void reset_message_queue();

// Posts WM_CLOSE to the shown window (a close request that came while something modal ran).
void post_close_request();

}  // namespace platform
