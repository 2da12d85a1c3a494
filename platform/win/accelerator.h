// Keyboard accelerator tables: key chords that become WM_COMMAND before the window sees the key.
#pragma once
#include "platform/win/win.h"

namespace platform {

// A copy of `count` records; null when `records` is null or `count` is not positive.
HACCEL CreateAcceleratorTable(const ACCEL* records, int count);
void DestroyAcceleratorTable(HACCEL table);

// For WM_KEYDOWN and WM_SYSKEYDOWN only: the first FVIRTKEY record whose key is the message's
// wParam and whose FSHIFT | FCONTROL | FALT equal the message's modifiers exactly sends
// WM_COMMAND(MAKEWPARAM(cmd, 1), 0) to `hwnd` and answers true. A null table translates nothing.
bool TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

}  // namespace platform
