// The two composite tables, indexed by 256 × source alpha + destination alpha: the source's
// share of the resulting colour (source-over weight, 0 to 255) and the resulting alpha.
#pragma once
#include <cstdint>

extern uint8_t BlendWeightTable[65536];
extern uint8_t BlendAlphaTable[65536];
// Both entries at one index, weight in the low byte and alpha in the high one: the vector
// composite at an opacity needs both, and one load per pixel is half the cost of two.
extern uint16_t blend_weight_and_alpha[65536];

// Fills both tables; runs once among the static initialisers, callable again harmlessly.
void init_blend_tables();
