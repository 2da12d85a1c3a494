/*
 * Implements Win32-style windows and a message queue on top of a back end, with the state held in
 * one process-wide Queue. CreateWindow makes a record whose address is the HWND, and messages
 * reach its procedure through deliver. pump turns the back end's input events into posted
 * messages; PeekMessage pumps first and then hands out posted messages, WM_QUIT and pending
 * paints, while GetMessage waits around it. q.shown names the window whose title, style, position
 * and visibility changes are passed to the back end; for another live window those calls leave the
 * back end alone. Nothing here takes a lock.
 */
#include "platform/win/window.h"

#include <cerrno>
#include <deque>
#include <memory>
#include <string>

#include "platform/system/backend.h"
#include "platform/system/no_display.h"
#include "platform/system/startup_report.h"
#include "platform/system/system.h"
#include "platform/system/trace.h"
#include "platform/text/cp932_convert.h"
#include "platform/time/clock.h"
#include "platform/win/input_translator.h"

namespace platform {

// An HWND is the address of this record, so a record must not move; that is why Queue holds it
// through unique_ptr. During WM_DESTROY both alive and destroying are true: messages still arrive,
// but IsWindow already answers false.
struct WindowRecord {
    WNDPROC proc = nullptr;
    void* user = nullptr;
    std::string class_name;
    DWORD style = 0;
    DWORD ex_style = 0;
    RECT rect{};
    bool alive = true;
    bool destroying = false;
    bool visible = false;
    // A single flag and no update region: several invalidations before a paint fold into one
    // WM_PAINT.
    bool paint = false;
    bool fullscreen = false;
};

namespace {

struct Queue {
    // Records live until the process ends, so a stale HWND is still recognisably dead.
    std::vector<std::unique_ptr<WindowRecord>> windows;
    // Posted and translated input messages, oldest first. Quit and paint requests are kept as
    // flags instead, which lets PeekMessage rank them behind these.
    std::deque<MSG> posted;
    bool quit = false;
    int quit_code = 0;
    InputTranslator translator;
    HWND shown = nullptr;  // the window that has the native window
    // Written when CreateWindow or EnterFullScreen fails. Success leaves the old code in place, so
    // it means something only right after such a failure.
    DWORD last_error = 0;
    std::string last_failure;  // the back end's words for the last failed CreateWindow
};

Queue& queue() {
    static Queue q;
    return q;
}

// Compares addresses without reading through hwnd, so even a pointer that was never a window may
// be asked about.
bool known(HWND hwnd) {
    if (!hwnd) return false;
    for (const auto& record : queue().windows)
        if (record.get() == hwnd) return true;
    return false;
}

// The order matters: hwnd is dereferenced only after known has found it among the records.
bool live(HWND hwnd) { return known(hwnd) && hwnd->alive; }

// Messages whose lParam is the address of a structure: a trace shows no address, so two runs
// of one input give the same trace.
bool lparam_is_address(UINT message) {
    return message == WM_CREATE || message == WM_NCCREATE || message == WM_GETMINMAXINFO ||
           message == WM_WINDOWPOSCHANGED;
}

// Calls the procedure directly, on the caller's stack. A dead window or one without a procedure
// answers 0, the same as a procedure that returns 0. The trace comes before the call, so messages
// sent from inside the procedure appear after their cause.
LRESULT deliver(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (!live(hwnd) || !hwnd->proc) return 0;
    if (lparam_is_address(message))
        trace("msg %s w=0x%X l=address", message_name(message), unsigned(uint32_t(w)));
    else
        trace("msg %s w=0x%X l=0x%X", message_name(message), unsigned(uint32_t(w)),
              unsigned(uint32_t(l)));
    return hwnd->proc(hwnd, message, w, l);
}

// Width goes in the low word and height in the high word: 1920x1080 gives 0x04380780.
LPARAM size_lparam(SIZE size) { return MAKELPARAM(WORD(size.cx & 0xFFFF), WORD(size.cy & 0xFFFF)); }

void pump() {
    Queue& q = queue();
    std::vector<InputEvent> events;
    backend().Poll(events);
    for (const InputEvent& event : events) {
        HWND target = live(q.shown) ? q.shown : nullptr;
        // A close request (SIGTERM, SIGINT) with no window to ask ends the message loop.
        if (!target && event.kind == InputEvent::Kind::CloseRequest) {
            PostQuitMessage(0);
            continue;
        }
        TranslatedInput out;
        q.translator.Translate(event, target, tick_ms(), out);
        if (!target) continue;  // the key table still follows the keyboard
        if (event.kind == InputEvent::Kind::Moved) {
            // A move event carries only the new corner, so the size is taken from the old
            // rectangle: 100,100-1380,820 moved to 0,50 becomes 0,50-1280,770.
            LONG w = target->rect.right - target->rect.left,
                 h = target->rect.bottom - target->rect.top;
            target->rect = {event.x, event.y, event.x + w, event.y + h};
        }
        if (out.maximise_undo) backend().UndoMaximise(target);
        if (out.paint) target->paint = true;
        for (const MSG& msg : out.messages) q.posted.push_back(msg);
    }
}

// Two zeros mean no limit, as in Win32, so message 0 cannot be asked for alone.
bool in_range(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool matches(const MSG& msg, HWND filter, UINT first, UINT last) {
    return (!filter || msg.hwnd == filter) && in_range(msg.message, first, last);
}

// Messages for windows that were destroyed since they were queued go nowhere.
void drop_dead() {
    auto& posted = queue().posted;
    // Messages with a null window belong to no record and are kept.
    std::erase_if(posted, [](const MSG& msg) { return msg.hwnd && !live(msg.hwnd); });
}

// Looks in creation order, so with several windows waiting the oldest one paints first.
HWND paint_pending(HWND filter) {
    for (const auto& record : queue().windows)
        if (record->alive && record->paint && (!filter || filter == record.get()))
            return record.get();
    return nullptr;
}

bool anything_pending() {
    drop_dead();
    const Queue& q = queue();
    return !q.posted.empty() || q.quit || paint_pending(nullptr);
}

NoDisplay& no_display() {
    static NoDisplay none;
    return none;
}

}  // namespace

// The installed System is looked up on each call, so one installed later is used from the next
// call on. Without one, a shared NoDisplay answers, and callers need no null check.
Backend& backend() {
    System* system = installed();
    return system ? system->window() : no_display();
}

DialogRunner& dialog_runner() {
    System* system = installed();
    return system ? system->dialogs() : no_display();
}

// The message is posted and not sent, so the window procedure runs later from the message loop and
// not inside this call.
void post_close_request() {
    if (live(queue().shown)) PostMessage(queue().shown, WM_CLOSE, 0, 0);
}

// Windows, their paint flags and the last error stay as they are; only queued messages, the quit
// request and the translator's state are reset.
void reset_message_queue() {
    Queue& q = queue();
    q.posted.clear();
    q.quit = false;
    q.quit_code = 0;
    q.translator.Reset();
}

HWND CreateWindow(const WindowCreateParams& params, WNDPROC proc, void* user) {
    Queue& q = queue();
    auto record = std::make_unique<WindowRecord>();
    record->proc = proc;
    record->user = user;
    record->class_name = params.class_name ? params.class_name : "";
    record->style = params.style;
    record->ex_style = params.ex_style;
    int w = params.width == CW_USEDEFAULT ? 1280 : params.width;
    int h = params.height == CW_USEDEFAULT ? 720 : params.height;
    SIZE desktop = backend().DesktopSize();
    // On a 1920x1080 desktop a default 1280x720 window lands at (1920-1280)/2 = 320 and
    // (1080-720)/2 = 180. A window larger than the desktop gets a negative corner.
    int x = params.x == CW_USEDEFAULT ? (desktop.cx - w) / 2 : params.x;
    int y = params.y == CW_USEDEFAULT ? (desktop.cy - h) / 2 : params.y;
    record->rect = {x, y, x + w, y + h};
    HWND hwnd = record.get();

    std::string title;
    if (params.title && !cp932_to_utf8(params.title, title)) title.clear();
    // Cleared first so that an errno left by earlier work is not reported as this failure; if the
    // back end sets none, ENODEV is used.
    errno = 0;
    q.last_failure.clear();
    if (!backend().CreateNative(hwnd, title, x, y, w, h, q.last_failure)) {
        q.last_error = errno ? DWORD(errno) : DWORD(ENODEV);
        return nullptr;
    }
    // The record must be in the list before WM_CREATE, because deliver drops messages for a handle
    // that live cannot find. On the failure path above it was not yet added and is simply freed.
    q.windows.push_back(std::move(record));
    q.shown = hwnd;
    trace("window create %dx%d at %d,%d", w, h, x, y);

    CREATESTRUCT create{};
    create.lpCreateParams = params.create_param;
    create.hInstance = params.instance;
    create.hMenu = params.menu;
    create.hwndParent = params.parent;
    create.cy = h;
    create.cx = w;
    create.y = y;
    create.x = x;
    create.style = LONG(params.style);
    create.lpszName = params.title;
    create.lpszClass = params.class_name;
    create.dwExStyle = params.ex_style;
    // The CREATESTRUCT is a local, so a procedure may use its address only while it handles
    // WM_CREATE. A refusal goes through DestroyWindow, so the procedure also gets WM_DESTROY and
    // WM_NCDESTROY.
    if (deliver(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        // Set after DestroyWindow, so a failed call made by the procedure during destruction
        // cannot replace this code.
        q.last_error = ECANCELED;
        return nullptr;
    }
    return hwnd;
}

// Asks known and not live, so the user pointer can still be read and set after the window is
// destroyed.
void* GetWindowUser(HWND hwnd) { return known(hwnd) ? hwnd->user : nullptr; }

void SetWindowUser(HWND hwnd, void* user) {
    if (known(hwnd)) hwnd->user = user;
}

bool IsWindow(HWND hwnd) { return live(hwnd) && !hwnd->destroying; }

// Returns the earlier visibility, not success. Any command except SW_HIDE shows the window, and
// showing a visible window again changes nothing and asks for no repaint.
bool ShowWindow(HWND hwnd, int command) {
    if (!live(hwnd)) return false;
    bool was_visible = hwnd->visible;
    bool show = command != SW_HIDE;
    if (show != was_visible) {
        hwnd->visible = show;
        if (hwnd == queue().shown) backend().ShowNative(hwnd, show);
        if (show) hwnd->paint = true;
    }
    return was_visible;
}

bool DestroyWindow(HWND hwnd) {
    // The destroying test stops recursion: a procedure that calls DestroyWindow while handling
    // WM_DESTROY gets false.
    if (!live(hwnd) || hwnd->destroying) return false;
    Queue& q = queue();
    hwnd->destroying = true;
    deliver(hwnd, WM_DESTROY, 0, 0);
    deliver(hwnd, WM_NCDESTROY, 0, 0);
    // Cleared only after both messages, since deliver refuses a window that is not alive.
    hwnd->alive = false;
    hwnd->paint = false;
    // Tested after the messages were delivered, because the procedure may have made another window
    // meanwhile, and that one would now be q.shown.
    if (hwnd == q.shown) {
        backend().DestroyNative(hwnd);
        q.shown = nullptr;
    }
    trace("window destroy");
    drop_dead();
    return true;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Bit 29 of a key message's lParam is the Win32 context code, set while Alt is held.
    constexpr LPARAM alt_bit = LPARAM(1) << 29;
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4 && (lParam & alt_bit))
                SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SYSCOMMAND:
            // Win32 reserves the low four bits of the command, so they are masked off before
            // comparing. Sending WM_CLOSE instead of destroying here lets the window's own
            // procedure refuse.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_PAINT:
            // Without this the paint flag would stay set and PeekMessage would offer WM_PAINT
            // again and again.
            ValidateRect(hwnd, nullptr);
            return 0;
        default:
            return 0;
    }
}

bool PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT remove) {
    pump();
    drop_dead();
    Queue& q = queue();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!matches(*it, filter, first, last)) continue;
        *msg = *it;
        // Erasing invalidates the iterator, so the function must return without continuing the
        // loop.
        if (remove & PM_REMOVE) q.posted.erase(it);
        return true;
    }
    // Looks at the whole queue, not just at matching messages: with a filter set, a queued message
    // that does not match holds WM_QUIT back. The window filter itself is not applied to WM_QUIT.
    if (q.quit && q.posted.empty() && in_range(WM_QUIT, first, last)) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = WPARAM(q.quit_code);
        msg->time = tick_ms();
        if (remove & PM_REMOVE) q.quit = false;
        return true;
    }
    if (in_range(WM_PAINT, first, last)) {
        if (HWND painter = paint_pending(filter)) {
            *msg = MSG{};
            msg->hwnd = painter;
            msg->message = WM_PAINT;
            msg->time = tick_ms();
            return true;  // stays pending until validated
        }
    }
    return false;
}

int GetMessage(MSG* msg, HWND filter, UINT first, UINT last) {
    while (!PeekMessage(msg, filter, first, last, PM_REMOVE)) backend().Wait(-1);
    // The wait above may end for an event that yields no matching message, so the loop peeks again
    // each time.
    return msg->message == WM_QUIT ? 0 : 1;
}

bool WaitMessage(int ms) {
    pump();
    if (anything_pending()) return true;
    backend().Wait(ms);
    // The first pump finds what had already arrived; this one collects what ended the wait. A true
    // answer ignores filters, so a filtered PeekMessage may still find nothing.
    pump();
    return anything_pending();
}

LRESULT DispatchMessage(const MSG* msg) {
    // A message posted without a window has no procedure to go to; the loop that fetched it must
    // handle it before dispatching.
    if (!msg || !msg->hwnd) return 0;
    return deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return deliver(hwnd, message, wParam, lParam);
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !live(hwnd)) return false;
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = tick_ms();
    // Modifier keys are recorded at posting time, so a later key change does not alter what the
    // message says.
    msg.modifiers = queue().translator.Modifiers();
    queue().posted.push_back(msg);
    return true;
}

// Only sets a flag, so messages already posted are still handed out first. A second call before
// WM_QUIT is taken replaces the exit code.
void PostQuitMessage(int exit_code) {
    queue().quit = true;
    queue().quit_code = exit_code;
}

bool TranslateMessage(const MSG*) { return false; }

// The rectangle is ignored: any call validates the whole window.
bool ValidateRect(HWND hwnd, const RECT*) {
    if (!live(hwnd)) return false;
    hwnd->paint = false;
    return true;
}

bool InvalidateRect(HWND hwnd, const RECT*, bool) {
    if (!live(hwnd)) return false;
    hwnd->paint = true;
    return true;
}

bool SetWindowText(HWND hwnd, const char* text) {
    if (!live(hwnd)) return false;
    std::string utf8;
    // Text that fails to convert gives an empty title, and the call still returns true.
    if (!cp932_to_utf8(text ? text : "", utf8)) utf8.clear();
    if (hwnd == queue().shown) backend().SetTitle(hwnd, utf8);
    return true;
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
    if (!live(hwnd) || !rect) return false;
    *rect = hwnd->rect;
    return true;
}

bool GetClientRect(HWND hwnd, RECT* rect) {
    if (!live(hwnd) || !rect) return false;
    *rect = {0, 0, hwnd->rect.right - hwnd->rect.left, hwnd->rect.bottom - hwnd->rect.top};
    return true;
}

// The stacking argument is ignored. A position or size masked out by its flag is refilled from the
// current rectangle, so the record and the back end still get a complete one.
bool SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    if (!live(hwnd)) return false;
    RECT& r = hwnd->rect;
    if (flags & SWP_NOMOVE) {
        x = r.left;
        y = r.top;
    }
    if (flags & SWP_NOSIZE) {
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    r = {x, y, x + width, y + height};
    trace("window pos %d,%d %dx%d", x, y, width, height);
    if (hwnd == queue().shown) backend().MoveNative(hwnd, x, y, width, height);
    return true;
}

bool SetWindowStyle(HWND hwnd, DWORD style, DWORD ex_style) {
    if (!live(hwnd)) return false;
    hwnd->style = style;
    hwnd->ex_style = ex_style;
    trace("window style 0x%08X 0x%08X", unsigned(style), unsigned(ex_style));
    if (hwnd == queue().shown) backend().SetStyle(hwnd, style, ex_style);
    return true;
}

DWORD GetWindowStyle(HWND hwnd) { return live(hwnd) ? hwnd->style : 0; }
DWORD GetWindowExStyle(HWND hwnd) { return live(hwnd) ? hwnd->ex_style : 0; }

bool AdjustWindowRect(RECT* rect, DWORD, bool, DWORD) { return rect != nullptr; }

SIZE GetDesktopSize() { return backend().DesktopSize(); }

std::vector<SIZE> EnumDisplayModes() { return backend().DisplayModes(); }

bool GetCursorClientPos(HWND hwnd, POINT* point) {
    if (!live(hwnd) || !point || hwnd != queue().shown) return false;
    return backend().CursorClientPos(point);
}

bool IsKeyDown(WORD vk) { return queue().translator.IsKeyDown(vk); }

DWORD GetLastError() { return queue().last_error; }

const std::string& GetLastWindowFailure() { return queue().last_failure; }

uint64_t GetNativeWindowId(HWND hwnd) {
    return live(hwnd) && hwnd == queue().shown ? backend().NativeId(hwnd) : 0;
}

bool EnterFullScreen(HWND hwnd, SIZE* output) {
    if (!live(hwnd) || hwnd != queue().shown || !output) {
        queue().last_error = ENODEV;
        return false;
    }
    errno = 0;
    if (!backend().SetFullScreen(hwnd, true, output)) {
        // As in CreateWindow, errno was cleared first, and a fixed code fills in when the back end
        // gave none.
        queue().last_error = errno ? DWORD(errno) : DWORD(ENOTSUP);
        return false;
    }
    hwnd->fullscreen = true;
    hwnd->rect = {0, 0, output->cx, output->cy};
    return true;
}

void AnnounceFullScreen(HWND hwnd, SIZE mode, RECT picture) {
    if (!live(hwnd) || !hwnd->fullscreen) return;
    trace("fullscreen on mode=%dx%d rect=%d,%d,%d,%d", int(mode.cx), int(mode.cy),
          int(picture.left), int(picture.top), int(picture.right - picture.left),
          int(picture.bottom - picture.top));
    // The parameters follow Win32: 32 is the bits per pixel and lParam the screen size. The size
    // is the desktop's, not that of `mode`.
    SendMessage(hwnd, WM_DISPLAYCHANGE, 32, size_lparam(backend().DesktopSize()));
}

void LeaveFullScreen(HWND hwnd) {
    if (!live(hwnd) || !hwnd->fullscreen) return;
    SIZE unused{};
    backend().SetFullScreen(hwnd, false, &unused);
    // Cleared before the message is sent, so a procedure that asks IsFullScreen while handling it
    // gets false.
    hwnd->fullscreen = false;
    trace("fullscreen off");
    SendMessage(hwnd, WM_DISPLAYCHANGE, 32, size_lparam(backend().DesktopSize()));
}

bool IsFullScreen(HWND hwnd) { return live(hwnd) && hwnd->fullscreen; }

void Present(const void* bgra, int width, int height, int pitch, const RECT& destination) {
    HWND shown = queue().shown;
    // A missing window, null pixels or an empty picture makes the call do nothing, and no first
    // present is reported.
    if (!live(shown) || !bgra || width <= 0 || height <= 0) return;
    backend().Present(bgra, width, height, pitch, destination);
    report_first_present();
}

void PresentBlack() {
    if (live(queue().shown)) backend().PresentBlack();
}

}  // namespace platform
