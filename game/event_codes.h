// The event codes the game window gives to its input, as the scripts know them by name.
#pragma once
#include <cstdint>

inline constexpr int16_t ID_OK = int16_t(0xFF01);
inline constexpr int16_t ID_DRAG = int16_t(0xFF02);
inline constexpr int16_t ID_CANCEL = int16_t(0xFF03);
inline constexpr int16_t ID_CENTER = int16_t(0xFF05);
inline constexpr int16_t ID_NEXT = int16_t(0xFF0A);
inline constexpr int16_t ID_BACK = int16_t(0xFF0B);
