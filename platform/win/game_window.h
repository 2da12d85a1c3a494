// What the game's own window is made with: its style and its keyboard accelerator table.
#pragma once
#include <vector>

#include "platform/win/win.h"

namespace platform {

// Caption, system menu and minimise box, clipping its children: a window the user cannot
// resize or maximise.
inline constexpr DWORD kGameWindowStyle =
    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The command the Escape key sends.
inline constexpr WORD kEscapeCommand = 0xFF03;

// FVIRTKEY on every record, FALT also on the first (Alt alone, so that it opens no menu).
std::vector<ACCEL> game_accelerators();

}  // namespace platform
