// Input as the back ends report it, before it becomes window messages. Both back ends produce
// these; one translator turns them into messages, so key and mouse rules are the same in each.
#pragma once
#include <cstdint>

#include "platform/win/win.h"

namespace platform {

struct InputEvent {
    enum class Kind {
        KeyDown,     // vk, extended, repeat
        KeyUp,       // vk, extended
        MouseMove,   // x, y
        ButtonDown,  // button, x, y
        ButtonUp,    // button, x, y
        Wheel,       // steps (positive away from the user), screen_x, screen_y
        FocusGained,
        FocusLost,
        Minimised,
        Exposed,
        Moved,  // x, y: the client area's new screen position
        CloseRequest,
        Maximised,
        DisplayChanged,  // x, y: the new desktop size
    };
    enum Button { Left = 0, Right = 1, Middle = 2 };

    Kind kind = Kind::KeyDown;
    WORD vk = 0;  // 0: a key without a virtual-key code
    bool extended = false;
    bool repeat = false;
    int button = Left;
    int x = 0;  // client pixels, except where noted above
    int y = 0;
    int steps = 0;
    int screen_x = 0;
    int screen_y = 0;
};

}  // namespace platform
