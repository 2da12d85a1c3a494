// The row functions exist once per instruction set; one set is chosen per process by a CPU
// check. Every set gives the same bytes as the scalar one, which stays as the fallback, and
// tests reach each set here to prove it.
#pragma once
#include <cstdint>

struct pixel_row_set {
    const char* name;
    void (*copy_row)(uint32_t* dest, const uint32_t* src, int count, int opacity);
    void (*blend_row)(uint32_t* dest, const uint32_t* src, int count, int opacity);
    void (*blend_row_full)(uint32_t* dest, const uint32_t* src, int count);
    void (*composite_row)(uint32_t* dest, const uint32_t* src, int count, int opacity);
    void (*composite_row_full)(uint32_t* dest, const uint32_t* src, int count);
    void (*fill_row)(uint32_t* pixels, uint32_t value, int count);
    void (*blend_fill_row)(uint32_t* pixels, uint32_t colour, int count, int alpha);
    // Adds the B, G, R and A bytes of count pixels to sums[0..3] (the reduction's inner sums).
    void (*sum_pixels)(const uint32_t* pixels, int count, uint64_t sums[4]);
    // Byte rows of the screen transitions and the layer filter: each byte of the stores on its
    // own, alpha bytes included, with a from 0 to 255.
    //   cross-fade: (old·(255 − a) + fresh·a) >> 8
    //   wipe: fresh where mask + a ≥ 255, else old
    //   soft wipe: old + ((fresh − old)·t >> 8), t = clamp(mask + 2a − 255, 0, 255)
    //   filter: max(0, min(255, byte + add) − sub), add and sub taken from the bytes of the two
    //   colours at the byte's place in its 4-byte pixel (the store starts on a pixel)
    void (*crossfade_bytes)(uint8_t* dest, const uint8_t* old, const uint8_t* fresh, int a,
                            int count);
    void (*wipe_bytes)(uint8_t* dest, const uint8_t* old, const uint8_t* fresh, const uint8_t* mask,
                       int a, int count);
    void (*soft_wipe_bytes)(uint8_t* dest, const uint8_t* old, const uint8_t* fresh,
                            const uint8_t* mask, int a, int count);
    void (*filter_bytes)(uint8_t* bytes, int count, uint32_t add, uint32_t sub);
};

const pixel_row_set& scalar_pixel_rows();
// Null where the processor or the build lacks the instruction set.
const pixel_row_set* sse2_pixel_rows();
const pixel_row_set* avx2_pixel_rows();

// The set the public row functions use; tests and benchmarks may switch it.
const pixel_row_set& active_pixel_rows();
void set_active_pixel_rows(const pixel_row_set& rows);
