// SDL's physical keys as Win32 virtual keys, by their US-layout position.
#pragma once
#include <SDL.h>

#include "platform/win/win.h"

namespace platform::sdl {

// 0 for keys that have no virtual-key code. `extended` is set for the keys Win32 marks with
// bit 24 (the right-hand modifiers, the navigation block, keypad Enter and Divide).
WORD vk_from_scancode(SDL_Scancode code, bool& extended);

}  // namespace platform::sdl
