#include "image/blend_tables.h"

#include <cmath>

alignas(64) uint8_t BlendWeightTable[65536];
alignas(64) uint8_t BlendAlphaTable[65536];
alignas(64) uint16_t blend_weight_and_alpha[65536];

namespace {

// Stored games were composed with this exact float rounding, so every step is spelled out:
// x86-64 rounds each float operation, and a different order or a float reciprocal of 255
// changes entries. The denominator 1 − b + r stays in double on purpose.
uint8_t source_weight(int i, int j) {
    if (i == 0) return 255;
    const float a = float(double(i) / 255.0);
    const float b = float(double(j) / 255.0);
    const float r = float(double(b) / double(a));
    const float w = float(double(r) / (1.0 - double(b) + double(r)));
    const double scaled = std::trunc(double(w) * 255.0);
    return scaled >= 256.0 ? 255 : uint8_t(scaled);
}

uint8_t result_alpha(int i, int j) { return uint8_t(255 - (255 - i) * (255 - j) / 255); }

struct blend_tables_init {
    blend_tables_init() { init_blend_tables(); }
} blend_tables_init_instance;

}  // namespace

void init_blend_tables() {
    for (int j = 0; j < 256; ++j) {
        for (int i = 0; i < 256; ++i) {
            BlendWeightTable[256 * j + i] = source_weight(i, j);
            BlendAlphaTable[256 * j + i] = result_alpha(i, j);
            blend_weight_and_alpha[256 * j + i] =
                uint16_t(BlendWeightTable[256 * j + i] | BlendAlphaTable[256 * j + i] << 8);
        }
    }
}
