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
};

const pixel_row_set& scalar_pixel_rows();
// Null where the processor or the build lacks the instruction set.
const pixel_row_set* sse2_pixel_rows();
const pixel_row_set* avx2_pixel_rows();

// The set the public row functions use; tests and benchmarks may switch it.
const pixel_row_set& active_pixel_rows();
void set_active_pixel_rows(const pixel_row_set& rows);
