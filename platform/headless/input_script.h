// The scripted input of a headless run: lines of "<ms> <verb> <args>", each due at that time of
// the clock. Blank lines and lines starting with "#" are skipped; a word starting with "#"
// begins a comment to the end of its line.
//   keys:   key CHORD (MENU+RETURN: presses in order, releases in reverse), keydown NAME,
//           keyup NAME, repeat NAME N; EXT_NAME is the extended key (EXT_RETURN: keypad
//           Enter, EXT_CONTROL / EXT_MENU: right Ctrl / Alt, EXT_LEFT: the arrow block's Left)
//   mouse:  move X Y, down|up|click L|R|M X Y, wheel N          (client pixels)
//   window: focus on|off, minimise, maximise, expose, winmove X Y, display W H, close, snap NAME
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/input_event.h"

namespace platform::headless {

struct ScriptStep {
    enum class Kind { Input, Display, Snap };
    uint64_t time = 0;
    Kind kind = Kind::Input;
    InputEvent event;  // Input; for Display the new desktop size is in event.x, event.y
    std::string name;  // Snap
    int line = 0;
};

// Steps in time order (steps of one time keep their order). On a bad line, false with `error`
// naming the line.
bool parse_input_script(const std::string& text, std::vector<ScriptStep>& steps,
                        std::string& error);

}  // namespace platform::headless
