// The three mixes of a screen transition, over whole pixel stores of equal size (a multiple of
// 16 bytes), each byte on its own, alpha included; a from 0 to 255 is the progress.
#pragma once
#include <cstdint>

void blend_crossfade(uint8_t* target, const uint8_t* old, const uint8_t* fresh, int a, int bytes);
void blend_wipe(uint8_t* target, const uint8_t* old, const uint8_t* fresh, const uint8_t* mask,
                int a, int bytes);
void blend_soft_wipe(uint8_t* target, const uint8_t* old, const uint8_t* fresh, const uint8_t* mask,
                     int a, int bytes);
