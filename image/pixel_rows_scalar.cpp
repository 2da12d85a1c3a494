/*
 * Plain C++ row functions that define the bytes the vector sets must reproduce. Each row function
 * settles the opacity and count limits first, then applies the per-pixel rules of pixel_math.h,
 * and scalar_pixel_rows hands them out as one table. Blending and full compositing treat pixels in
 * pairs whose rule differs slightly from that for single pixels, so where the pairs begin and end
 * affects the output. The functions keep no state between calls.
 */
#include <cstring>

#include "image/pixel_math.h"
#include "image/pixel_rows.h"

using namespace pixel_math;

namespace {

void copy_row_scalar(uint32_t* dest, const uint32_t* src, int count, int opacity) {
    if (opacity <= 0 || count <= 0) return;
    // Weight 255 would fall short of a true copy: 255 over 0 mixes to 254. Below this, alpha bytes
    // are mixed like colours.
    if (opacity >= 255) {
        std::memcpy(dest, src, size_t(count) * 4);
        return;
    }
    for (int i = 0; i < count; ++i) dest[i] = mix_pixel(dest[i], src[i], uint32_t(opacity));
}

void blend_row_full_scalar(uint32_t* dest, const uint32_t* src, int count) {
    if (count <= 0) return;
    int i = 0;
    if (count > 4) {
        if (!starts_pair(dest)) blend_full_single(dest[i], src[i]), ++i;
        // Leaves the last 3 or 4 pixels for the single loop: from an aligned start, 9 pixels give
        // 3 pairs and 3 singles, 8 give 2 pairs and 4 singles.
        for (int pairs = pairs_while_more_than(count - i, 4); pairs > 0; --pairs, i += 2) {
            const uint32_t a0 = alpha_of(src[i]), a1 = alpha_of(src[i + 1]);
            if (a0 == 255 && a1 == 255) {
                dest[i] = src[i];
                dest[i + 1] = src[i + 1];
            } else if (a0 != 0 || a1 != 0) {
                // An opaque pixel beside a non-opaque one is mixed at weight 255, not copied: 200
                // over 0 gives 199, where blend_full_single would give 200.
                dest[i] = mix_pixel(dest[i], src[i], a0);
                dest[i + 1] = mix_pixel(dest[i + 1], src[i + 1], a1);
            }
        }
    }
    for (; i < count; ++i) blend_full_single(dest[i], src[i]);
}

void blend_row_scalar(uint32_t* dest, const uint32_t* src, int count, int opacity) {
    if (opacity <= 0 || count <= 0) return;
    if (opacity >= 255) return blend_row_full_scalar(dest, src, count);
    int i = 0;
    if (count > 2) {
        if (!starts_pair(dest)) blend_single(dest[i], src[i], opacity), ++i;
        for (int pairs = pairs_while_more_than(count - i, 2); pairs > 0; --pairs, i += 2) {
            const uint32_t a0 = alpha_of(src[i]), a1 = alpha_of(src[i + 1]);
            if (a0 == 0 && a1 == 0) continue;
            // Paired weights use the alpha byte alone, while blend_single multiplies the whole
            // pixel. For 0x17FFFFFF at opacity 200 the pair weight is 4600 >> 8 = 17, but the
            // single weight is 18.
            dest[i] = mix_pixel(dest[i], src[i], (a0 * uint32_t(opacity)) >> 8);
            dest[i + 1] = mix_pixel(dest[i + 1], src[i + 1], (a1 * uint32_t(opacity)) >> 8);
        }
    }
    for (; i < count; ++i) blend_single(dest[i], src[i], opacity);
}

void composite_row_full_scalar(uint32_t* dest, const uint32_t* src, int count) {
    if (count <= 0) return;
    int i = 0;
    // Pairs count from index 0 whatever the address of dest, unlike in the blend rows.
    for (; i + 1 < count; i += 2) {
        const uint32_t a0 = alpha_of(src[i]), a1 = alpha_of(src[i + 1]);
        if (a0 == 255 && a1 == 255) {
            dest[i] = src[i];
            dest[i + 1] = src[i + 1];
        } else if (a0 != 0 || a1 != 0) {
            // A clear pixel with a visible partner still goes through the formula, so over a
            // destination alpha of 0 it gets 510 >> 8 = 1. Two clear pixels are skipped and keep
            // 0.
            composite_pair_pixel(dest[i], src[i]);
            composite_pair_pixel(dest[i + 1], src[i + 1]);
        }
    }
    if (i < count) composite_single(dest[i], src[i], alpha_of(src[i]));
}

void composite_row_scalar(uint32_t* dest, const uint32_t* src, int count, int opacity) {
    if (opacity <= 0 || count <= 0) return;
    if (opacity >= 255) return composite_row_full_scalar(dest, src, count);
    // No pairing at partial opacity: every pixel takes its weight and alpha from the tables.
    for (int i = 0; i < count; ++i)
        composite_single(dest[i], src[i], scaled_alpha(src[i], opacity));
}

void fill_row_scalar(uint32_t* pixels, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) pixels[i] = value;
}

void blend_fill_row_scalar(uint32_t* pixels, uint32_t colour, int count, int alpha) {
    if (alpha <= 0 || count <= 0) return;
    // Differs from alpha 255, which reaches weight 256 and sets the alpha byte to 255; here the
    // colour's own alpha byte is stored.
    if (alpha > 255) return fill_row_scalar(pixels, colour, count);
    const uint32_t weight = fill_weight(alpha);
    for (int i = 0; i < count; ++i) pixels[i] = blend_fill_pixel(pixels[i], colour, weight);
}

// Adds to sums without clearing them, so the caller must initialise the array and can accumulate
// over several rows.
void sum_pixels_scalar(const uint32_t* pixels, int count, uint64_t sums[4]) {
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k) sums[k] += (pixels[i] >> (8 * k)) & 0xFF;
}

// The weights total 255 but the divisor is 256, so equal bytes of 200 come out as 199, even at a =
// 0 or 255.
void crossfade_bytes_scalar(uint8_t* dest, const uint8_t* old, const uint8_t* fresh, int a,
                            int count) {
    for (int i = 0; i < count; ++i) dest[i] = crossfade_byte(old[i], fresh[i], a);
}

void wipe_bytes_scalar(uint8_t* dest, const uint8_t* old, const uint8_t* fresh, const uint8_t* mask,
                       int a, int count) {
    for (int i = 0; i < count; ++i) dest[i] = wipe_byte(old[i], fresh[i], mask[i], a);
}

void soft_wipe_bytes_scalar(uint8_t* dest, const uint8_t* old, const uint8_t* fresh,
                            const uint8_t* mask, int a, int count) {
    for (int i = 0; i < count; ++i) dest[i] = soft_wipe_byte(old[i], fresh[i], mask[i], a);
}

// The addition saturates before the subtraction: 250 with add 10 and sub 10 gives 245, not 250.
void filter_bytes_scalar(uint8_t* bytes, int count, uint32_t add, uint32_t sub) {
    for (int i = 0; i < count; ++i) bytes[i] = filter_byte(bytes[i], add, sub, i);
}

// Positional, in the field order of pixel_row_set.
const pixel_row_set scalar_rows = {
    "scalar",
    copy_row_scalar,
    blend_row_scalar,
    blend_row_full_scalar,
    composite_row_scalar,
    composite_row_full_scalar,
    fill_row_scalar,
    blend_fill_row_scalar,
    sum_pixels_scalar,
    crossfade_bytes_scalar,
    wipe_bytes_scalar,
    soft_wipe_bytes_scalar,
    filter_bytes_scalar,
};

}  // namespace

const pixel_row_set& scalar_pixel_rows() { return scalar_rows; }
