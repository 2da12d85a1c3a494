// Turns neutral input events into the window messages a Win32 window would receive. Keeps its
// own key-state table, so every message carries the modifiers of its own moment.
#pragma once
#include <array>
#include <vector>

#include "platform/win/input_event.h"
#include "platform/win/win.h"

namespace platform {

struct TranslatedInput {
    std::vector<MSG> messages;   // to be queued in this order
    bool paint = false;          // the client area needs a repaint
    bool maximise_undo = false;  // the back end must restore the window it let be maximised
};

class InputTranslator {
public:
    // Appends what `event` means for `hwnd` to `out`; `time` stamps the messages.
    void Translate(const InputEvent& event, HWND hwnd, DWORD time, TranslatedInput& out);

    // The physical state of a key (VK_SHIFT, VK_CONTROL and VK_MENU cover both sides; mouse
    // buttons answer VK_LBUTTON, VK_RBUTTON and VK_MBUTTON).
    bool IsKeyDown(WORD vk) const;

    // FSHIFT | FCONTROL | FALT as held now.
    BYTE Modifiers() const;

    void Reset() { down_.fill(false); }

private:
    void Key(const InputEvent& event, HWND hwnd, DWORD time, TranslatedInput& out);
    void Mouse(const InputEvent& event, HWND hwnd, DWORD time, TranslatedInput& out);
    WPARAM MouseKeys() const;

    std::array<bool, 256> down_{};
};

// The virtual-key code for a key name without its "VK_" prefix ("RETURN", "F4", "A", "0"),
// or 0 for an unknown name.
WORD vk_from_name(const char* name);

}  // namespace platform
