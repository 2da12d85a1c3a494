// The Japanese line-breaking sets, as Shift-JIS codes (lead × 256 + trail).
#pragma once
#include <cstdint>

// May stand past the right margin: never wraps.
bool KinsokuHanging(unsigned code);
// Must not end a line.
bool KinsokuOpening(unsigned code);
// Must not begin a line.
bool KinsokuClosing(unsigned code);
// A doubled one must not be split.
bool KinsokuRepeat(unsigned code);
