/*
 * Converts one back-end event at a time into queued messages or flags for the caller. Translate
 * sends key events to Key and pointer events to Mouse, and handles window events itself. All three
 * share the key table down_: keys and buttons update it before their message is built, so the
 * message describes the state after the event, and losing focus or being minimised clears it.
 * Events must therefore arrive in the order they happened. A separate lookup turns key names into
 * virtual-key codes.
 */
#include "platform/win/input_translator.h"

#include <cstring>
#include <string_view>

namespace platform {
namespace {

constexpr LPARAM kRepeatCount = 1;
constexpr LPARAM kExtendedBit = LPARAM(1) << 24;
constexpr LPARAM kAltBit = LPARAM(1) << 29;
constexpr LPARAM kPreviousDownBit = LPARAM(1) << 30;
// The literal is unsigned, so with a 64-bit LPARAM the value stays positive and the upper half
// stays zero.
constexpr LPARAM kReleaseBit = LPARAM(0x80000000u);

// Messages name the generic modifier keys; the table keeps the sides apart so that letting go
// of one Shift while the other is held does not read as "no Shift".
WORD sided(WORD vk) {
    switch (vk) {
        case VK_SHIFT:
            return VK_LSHIFT;
        case VK_CONTROL:
            return VK_LCONTROL;
        case VK_MENU:
            return VK_LMENU;
        default:
            return vk;
    }
}

// The inverse of sided() for messages, which carry only the generic code. The right Control and
// Alt keys force the extended flag, the one thing in the message that still tells them from the
// left ones; for Shift the flag stays as the back end reported it.
WORD generic(WORD vk, bool& extended) {
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            return VK_SHIFT;
        case VK_LCONTROL:
            return VK_CONTROL;
        case VK_RCONTROL:
            extended = true;
            return VK_CONTROL;
        case VK_LMENU:
            return VK_MENU;
        case VK_RMENU:
            extended = true;
            return VK_MENU;
        default:
            return vk;
    }
}

// The record starts zeroed, so pt, which has no parameter here, is always (0, 0).
MSG make_message(HWND hwnd, UINT message, WPARAM w, LPARAM l, DWORD time, BYTE modifiers) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = w;
    msg.lParam = l;
    msg.time = time;
    msg.modifiers = modifiers;
    return msg;
}

// Masking keeps the low 16 bits of a negative coordinate: x = -5 becomes 0xFFFB, which
// GET_X_LPARAM reads back as -5.
LPARAM point_lparam(int x, int y) { return MAKELPARAM(WORD(x & 0xFFFF), WORD(y & 0xFFFF)); }

}  // namespace

// Key() files the generic modifier codes under the left side, so their own slots are never set and
// must be answered from the two sided ones. A code beyond the table reads as not down.
bool InputTranslator::IsKeyDown(WORD vk) const {
    switch (vk) {
        case VK_SHIFT:
            return down_[VK_LSHIFT] || down_[VK_RSHIFT];
        case VK_CONTROL:
            return down_[VK_LCONTROL] || down_[VK_RCONTROL];
        case VK_MENU:
            return down_[VK_LMENU] || down_[VK_RMENU];
        default:
            return vk < down_.size() && down_[vk];
    }
}

BYTE InputTranslator::Modifiers() const {
    BYTE m = 0;
    if (IsKeyDown(VK_SHIFT)) m |= FSHIFT;
    if (IsKeyDown(VK_CONTROL)) m |= FCONTROL;
    if (IsKeyDown(VK_MENU)) m |= FALT;
    return m;
}

WPARAM InputTranslator::MouseKeys() const {
    WPARAM k = 0;
    if (down_[VK_LBUTTON]) k |= MK_LBUTTON;
    if (down_[VK_RBUTTON]) k |= MK_RBUTTON;
    if (down_[VK_MBUTTON]) k |= MK_MBUTTON;
    if (IsKeyDown(VK_SHIFT)) k |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL)) k |= MK_CONTROL;
    return k;
}

// Pressing left Alt by itself gives WM_SYSKEYDOWN with VK_MENU and lParam 0x20000001; releasing it
// gives WM_SYSKEYUP with 0xE0000001. Keys without a virtual-key code produce no message and leave
// the table alone.
void InputTranslator::Key(const InputEvent& event, HWND hwnd, DWORD time, TranslatedInput& out) {
    if (event.vk == 0) return;
    bool up = event.kind == InputEvent::Kind::KeyUp;
    WORD table_vk = sided(event.vk);
    bool extended = event.extended;
    WORD vk = generic(table_vk, extended);
    // The old state has to be read before the next line overwrites it; it feeds the previous-down
    // bit. Modifiers() runs after the update, so a modifier's own press already counts as held,
    // which lets the Alt-alone accelerator record match.
    bool was_down = down_[table_vk];
    down_[table_vk] = !up;

    BYTE modifiers = Modifiers();
    // The Alt key's own release still counts as "with Alt": it was held up to that moment.
    bool alt = (modifiers & FALT) != 0 || (up && vk == VK_MENU);
    bool ctrl = (modifiers & FCONTROL) != 0;
    // Control with Alt yields ordinary key messages, while F10 is a system key even without Alt.
    bool sys = (alt && !ctrl) || vk == VK_F10;

    LPARAM l = kRepeatCount;
    if (extended) l |= kExtendedBit;
    if (alt) l |= kAltBit;
    // A release always reports the key as previously down. A second press without a release in
    // between counts as a repeat even if the back end did not flag it.
    if (up || event.repeat || was_down) l |= kPreviousDownBit;
    if (up) l |= kReleaseBit;
    UINT message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
    // On Alt's release the table no longer shows it held, so the flag is put back to agree with
    // kAltBit.
    if (alt) modifiers |= FALT;
    out.messages.push_back(make_message(hwnd, message, vk, l, time, modifiers));
}

void InputTranslator::Mouse(const InputEvent& event, HWND hwnd, DWORD time, TranslatedInput& out) {
    // The three arrays are indexed by InputEvent::Button, so their order must stay left, right,
    // middle.
    static constexpr WORD button_vk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    static constexpr UINT down_message[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr UINT up_message[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    BYTE modifiers = Modifiers();
    switch (event.kind) {
        case InputEvent::Kind::MouseMove:
            out.messages.push_back(make_message(hwnd, WM_MOUSEMOVE, MouseKeys(),
                                                point_lparam(event.x, event.y), time, modifiers));
            break;
        case InputEvent::Kind::ButtonDown:
        case InputEvent::Kind::ButtonUp: {
            if (event.button < 0 || event.button > 2) return;
            bool down = event.kind == InputEvent::Kind::ButtonDown;
            // Updated before MouseKeys() runs, so a press includes its own button in wParam and a
            // release leaves it out.
            down_[button_vk[event.button]] = down;
            UINT message = down ? down_message[event.button] : up_message[event.button];
            out.messages.push_back(make_message(hwnd, message, MouseKeys(),
                                                point_lparam(event.x, event.y), time, modifiers));
            break;
        }
        case InputEvent::Kind::Wheel: {
            // One step towards the user is -120, stored as 0xFF88 in the high word;
            // GET_WHEEL_DELTA_WPARAM turns it back into -120.
            WORD delta = WORD((event.steps * WHEEL_DELTA) & 0xFFFF);
            WPARAM w = MAKEWPARAM(WORD(MouseKeys()), delta);
            // Unlike the other mouse messages, this one carries screen coordinates.
            out.messages.push_back(make_message(hwnd, WM_MOUSEWHEEL, w,
                                                point_lparam(event.screen_x, event.screen_y), time,
                                                modifiers));
            break;
        }
        default:
            break;
    }
}

void InputTranslator::Translate(const InputEvent& event, HWND hwnd, DWORD time,
                                TranslatedInput& out) {
    using Kind = InputEvent::Kind;
    // Modifiers() is read when post is called, so messages posted after Reset() carry no
    // modifiers.
    auto post = [&](UINT message, WPARAM w, LPARAM l) {
        out.messages.push_back(make_message(hwnd, message, w, l, time, Modifiers()));
    };
    switch (event.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            Key(event, hwnd, time, out);
            break;
        case Kind::MouseMove:
        case Kind::ButtonDown:
        case Kind::ButtonUp:
        case Kind::Wheel:
            Mouse(event, hwnd, time, out);
            break;
        case Kind::FocusGained:
            post(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
            break;
        case Kind::FocusLost:
            // Keys let go while another window has the focus never come back as releases.
            Reset();
            post(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
            break;
        case Kind::Minimised:
            Reset();
            // The high word 1 tells the window that it is minimised; a plain loss of focus sends 0
            // there.
            post(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
            break;
        case Kind::Exposed:
            // A flag instead of a message, so several exposures gathered in one TranslatedInput
            // ask for a single repaint.
            out.paint = true;
            break;
        case Kind::Moved:
            post(WM_MOVE, 0, point_lparam(event.x, event.y));
            break;
        case Kind::CloseRequest:
            post(WM_CLOSE, 0, 0);
            break;
        case Kind::Maximised:
            out.maximise_undo = true;
            post(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            break;
        case Kind::DisplayChanged:
            // wParam is the colour depth in bits per pixel, reported as 32 whatever the event
            // says.
            post(WM_DISPLAYCHANGE, 32, point_lparam(event.x, event.y));
            break;
    }
}

// Single letters and the F of function keys are accepted in either case, but the named keys must
// match in capitals: "return" gives 0. The name must not be null, since a string_view is built
// from it.
WORD vk_from_name(const char* name) {
    std::string_view n(name);
    if (n.size() == 1) {
        char c = n[0];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return WORD(c);
    }
    // A lone "F" was already answered as the letter, so at least one character follows here. "F4"
    // gives 0x70 + 4 - 1 = 0x73; "F0", "F25" and "Fx" give 0. No name in the table below has this
    // shape, so returning early hides none.
    if (n.size() >= 2 && n.size() <= 3 && (n[0] == 'F' || n[0] == 'f')) {
        int number = 0;
        for (char c : n.substr(1)) {
            if (c < '0' || c > '9') return 0;
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= 24) return WORD(VK_F1 + number - 1);
        return 0;
    }
    struct Named {
        const char* name;
        WORD vk;
    };
    static constexpr Named names[] = {
        {"BACK", VK_BACK},
        {"TAB", VK_TAB},
        {"CLEAR", VK_CLEAR},
        {"RETURN", VK_RETURN},
        {"SHIFT", VK_SHIFT},
        {"CONTROL", VK_CONTROL},
        {"MENU", VK_MENU},
        {"PAUSE", VK_PAUSE},
        {"CAPITAL", VK_CAPITAL},
        {"ESCAPE", VK_ESCAPE},
        {"SPACE", VK_SPACE},
        {"PRIOR", VK_PRIOR},
        {"NEXT", VK_NEXT},
        {"END", VK_END},
        {"HOME", VK_HOME},
        {"LEFT", VK_LEFT},
        {"UP", VK_UP},
        {"RIGHT", VK_RIGHT},
        {"DOWN", VK_DOWN},
        {"INSERT", VK_INSERT},
        {"DELETE", VK_DELETE},
        {"LSHIFT", VK_LSHIFT},
        {"RSHIFT", VK_RSHIFT},
        {"LCONTROL", VK_LCONTROL},
        {"RCONTROL", VK_RCONTROL},
        {"LMENU", VK_LMENU},
        {"RMENU", VK_RMENU},
        {"LWIN", VK_LWIN},
        {"RWIN", VK_RWIN},
        {"APPS", VK_APPS},
        {"NUMPAD0", VK_NUMPAD0},
        {"NUMPAD1", VK_NUMPAD1},
        {"NUMPAD2", VK_NUMPAD2},
        {"NUMPAD3", VK_NUMPAD3},
        {"NUMPAD4", VK_NUMPAD4},
        {"NUMPAD5", VK_NUMPAD5},
        {"NUMPAD6", VK_NUMPAD6},
        {"NUMPAD7", VK_NUMPAD7},
        {"NUMPAD8", VK_NUMPAD8},
        {"NUMPAD9", VK_NUMPAD9},
        {"MULTIPLY", VK_MULTIPLY},
        {"ADD", VK_ADD},
        {"SUBTRACT", VK_SUBTRACT},
        {"DECIMAL", VK_DECIMAL},
        {"DIVIDE", VK_DIVIDE},
        {"NUMLOCK", VK_NUMLOCK},
        {"SCROLL", VK_SCROLL},
        {"SNAPSHOT", VK_SNAPSHOT},
    };
    for (const Named& entry : names)
        if (n == entry.name) return entry.vk;
    return 0;
}

}  // namespace platform
