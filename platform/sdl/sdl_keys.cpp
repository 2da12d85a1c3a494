/*
 * Turns an SDL scancode into a Win32 virtual-key code and its extended flag. Runs of keys that are
 * consecutive in both numberings are converted by offset, and the remaining keys are looked up in
 * a table. The function keeps no state, and its result depends on the scancode alone, not on the
 * keyboard layout, Shift or Num Lock.
 */
#include "platform/sdl/sdl_keys.h"

namespace platform::sdl {

WORD vk_from_scancode(SDL_Scancode code, bool& extended) {
    // Written on every call, so the caller never sees a stale flag; the offset ranges below all
    // leave it false.
    extended = false;
    // Win32 letter codes equal the ASCII capitals. C lies two after A in SDL's order, so it gives
    // 'A' + 2, which is 'C'.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return WORD('A' + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return WORD('1' + (code - SDL_SCANCODE_1));
    // SDL places 0 after 9, while ASCII places it before 1, so it cannot share the range above.
    if (code == SDL_SCANCODE_0) return '0';
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return WORD(VK_F1 + (code - SDL_SCANCODE_F1));
    // SDL numbers F13 to F24 apart from F1 to F12, so a single range over all of them would catch
    // unrelated keys.
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24)
        return WORD(VK_F13 + (code - SDL_SCANCODE_F13));
    // Keypad 0 follows keypad 9 in SDL's order and is therefore in the table.
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return WORD(VK_NUMPAD1 + (code - SDL_SCANCODE_KP_1));
    struct Entry {
        SDL_Scancode code;
        WORD vk;
        bool extended;
    };
    // Both Enter keys give VK_RETURN, and only the extended flag tells them apart. Shift, Ctrl and
    // Alt give their left or right codes, not the general VK_SHIFT, VK_CONTROL or VK_MENU.
    static constexpr Entry table[] = {
        {SDL_SCANCODE_RETURN, VK_RETURN, false},
        {SDL_SCANCODE_KP_ENTER, VK_RETURN, true},
        {SDL_SCANCODE_ESCAPE, VK_ESCAPE, false},
        {SDL_SCANCODE_BACKSPACE, VK_BACK, false},
        {SDL_SCANCODE_TAB, VK_TAB, false},
        {SDL_SCANCODE_SPACE, VK_SPACE, false},
        {SDL_SCANCODE_LEFT, VK_LEFT, true},
        {SDL_SCANCODE_RIGHT, VK_RIGHT, true},
        {SDL_SCANCODE_UP, VK_UP, true},
        {SDL_SCANCODE_DOWN, VK_DOWN, true},
        {SDL_SCANCODE_INSERT, VK_INSERT, true},
        {SDL_SCANCODE_DELETE, VK_DELETE, true},
        {SDL_SCANCODE_HOME, VK_HOME, true},
        {SDL_SCANCODE_END, VK_END, true},
        {SDL_SCANCODE_PAGEUP, VK_PRIOR, true},
        {SDL_SCANCODE_PAGEDOWN, VK_NEXT, true},
        {SDL_SCANCODE_LSHIFT, VK_LSHIFT, false},
        {SDL_SCANCODE_RSHIFT, VK_RSHIFT, false},
        {SDL_SCANCODE_LCTRL, VK_LCONTROL, false},
        {SDL_SCANCODE_RCTRL, VK_RCONTROL, true},
        {SDL_SCANCODE_LALT, VK_LMENU, false},
        {SDL_SCANCODE_RALT, VK_RMENU, true},
        {SDL_SCANCODE_LGUI, VK_LWIN, true},
        {SDL_SCANCODE_RGUI, VK_RWIN, true},
        {SDL_SCANCODE_APPLICATION, VK_APPS, true},
        {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, false},
        {SDL_SCANCODE_PAUSE, VK_PAUSE, false},
        {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, true},
        {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, false},
        {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, true},
        {SDL_SCANCODE_KP_0, VK_NUMPAD0, false},
        {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, false},
        {SDL_SCANCODE_KP_PLUS, VK_ADD, false},
        {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, false},
        {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, false},
        {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, true},
        {SDL_SCANCODE_SEMICOLON, VK_OEM_1, false},
        {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, false},
        {SDL_SCANCODE_COMMA, VK_OEM_COMMA, false},
        {SDL_SCANCODE_MINUS, VK_OEM_MINUS, false},
        {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, false},
        {SDL_SCANCODE_SLASH, VK_OEM_2, false},
        {SDL_SCANCODE_GRAVE, VK_OEM_3, false},
        {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, false},
        {SDL_SCANCODE_BACKSLASH, VK_OEM_5, false},
        {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, false},
        {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, false},
        {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, false},
    };
    // Each scancode appears once, so the order of the entries does not affect the result.
    for (const Entry& entry : table)
        if (entry.code == code) {
            extended = entry.extended;
            return entry.vk;
        }
    // Convert in the back end drops a key event whose code is 0.
    return 0;
}

}  // namespace platform::sdl
