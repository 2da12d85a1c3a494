// Per-pixel arithmetic shared by every implementation of the row functions, so that the
// scalar heads and tails of the vector rows are the scalar rules themselves.
#pragma once
#include <algorithm>
#include <cstdint>

#include "image/blend_tables.h"

// Internal linkage on purpose: the vector translation units are built for other instruction
// sets, and a shared inline copy chosen by the linker could carry those instructions here.
namespace pixel_math {
namespace {

inline uint32_t alpha_of(uint32_t pixel) { return pixel >> 24; }

// d + ⌊(s − d)·w / 256⌋, written in the never-negative form d·(256 − w) + s·w.
inline uint32_t mix(uint32_t d, uint32_t s, uint32_t w) { return (d * (256 - w) + s * w) >> 8; }

// All four bytes at once, two per 32-bit word: each 16-bit field holds at most 65280, so
// nothing carries into its neighbour.
inline uint32_t mix_pixel(uint32_t d, uint32_t s, uint32_t w) {
    const uint32_t even = ((d & 0x00FF00FF) * (256 - w) + (s & 0x00FF00FF) * w) >> 8;
    const uint32_t odd = ((d >> 8 & 0x00FF00FF) * (256 - w) + (s >> 8 & 0x00FF00FF) * w) >> 8;
    return (even & 0x00FF00FF) | (odd & 0x00FF00FF) << 8;
}

// Colour bytes mixed, alpha byte given.
inline uint32_t mix_colour(uint32_t d, uint32_t s, uint32_t w, uint32_t alpha) {
    return (mix_pixel(d, s, w) & 0x00FFFFFF) | alpha << 24;
}

// One 32×32 multiply scales a lone pixel's alpha: the high word of pixel × opacity is
// ⌊a·op / 256⌋ or one more, and stored results depend on that extra step.
inline uint32_t scaled_alpha(uint32_t pixel, int opacity) {
    return uint32_t((uint64_t(pixel) * uint32_t(opacity)) >> 32);
}

inline bool starts_pair(const uint32_t* pixel) {
    return (reinterpret_cast<uintptr_t>(pixel) & 7) == 0;
}

inline void blend_full_single(uint32_t& d, uint32_t s) {
    const uint32_t a = alpha_of(s);
    d = a == 255 ? s : mix_pixel(d, s, a);
}

inline void blend_single(uint32_t& d, uint32_t s, int opacity) {
    d = mix_pixel(d, s, scaled_alpha(s, opacity));
}

inline void composite_single(uint32_t& d, uint32_t s, uint32_t source_alpha) {
    const uint32_t index = 256 * source_alpha + alpha_of(d);
    d = mix_colour(d, s, BlendWeightTable[index], BlendAlphaTable[index]);
}

// The paired composite takes its alpha from a formula rather than the table: 0 over 0 gives 1.
inline uint32_t pair_composite_alpha(uint32_t dest_alpha, uint32_t source_alpha) {
    return (65535 - (255 - dest_alpha) * (255 - source_alpha)) >> 8;
}

inline void composite_pair_pixel(uint32_t& d, uint32_t s) {
    const uint32_t sa = alpha_of(s), da = alpha_of(d);
    d = mix_colour(d, s, BlendWeightTable[256 * sa + da], pair_composite_alpha(da, sa));
}

// a' = a + (a >> 7) turns 255 into 256, so a full-alpha fill lands exactly on the colour.
inline uint32_t fill_weight(int alpha) { return uint32_t(alpha + (alpha >> 7)); }

inline uint32_t blend_fill_pixel(uint32_t d, uint32_t colour, uint32_t weight) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t dc = (d >> shift) & 0xFF, cc = (colour >> shift) & 0xFF;
        const uint32_t v = dc - ((dc * weight) >> 8) + ((cc * weight) >> 8);
        out |= (v > 255 ? 255 : v) << shift;
    }
    const uint32_t da = d >> 24;
    const uint32_t v = da - ((da * weight) >> 8) + weight;
    return out | (v > 255 ? 255 : v) << 24;
}

// Pairs a row takes once its unpaired head is done: blend_row_full pairs while more than 4
// pixels remain, blend_row while more than 2.
inline int pairs_while_more_than(int remaining, int keep) {
    return remaining > keep ? (remaining - keep + 1) / 2 : 0;
}

// The byte rules of the transitions and the layer filter (see pixel_rows.h).
inline uint8_t crossfade_byte(uint8_t old, uint8_t fresh, int a) {
    return uint8_t((old * (255 - a) + fresh * a) >> 8);
}
inline uint8_t wipe_byte(uint8_t old, uint8_t fresh, uint8_t mask, int a) {
    return mask + a >= 255 ? fresh : old;
}
inline uint8_t soft_wipe_byte(uint8_t old, uint8_t fresh, uint8_t mask, int a) {
    const int t = std::clamp(mask + 2 * a - 255, 0, 255);
    return uint8_t(old + (((fresh - old) * t) >> 8));
}
// `place` is the byte's offset in the store: its place in a pixel picks the colour bytes.
inline uint8_t filter_byte(uint8_t byte, uint32_t add, uint32_t sub, int place) {
    const int shift = 8 * (place & 3);
    const int raised = std::min(255, byte + int((add >> shift) & 0xFF));
    return uint8_t(std::max(0, raised - int((sub >> shift) & 0xFF)));
}

}  // namespace
}  // namespace pixel_math
