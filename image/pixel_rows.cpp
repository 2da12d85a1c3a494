/*
 * Forwards the public row functions to one table of function pointers. The first call picks the
 * table, trying AVX2, then SSE2, then the scalar rows, which need no check. Since each call reads
 * the slot again, a switch through set_active_pixel_rows takes effect from the next row.
 */
#include "image/pixel_rows.h"

#include "image/pixel_ops.h"

namespace {

const pixel_row_set& best_rows() {
    if (const pixel_row_set* rows = avx2_pixel_rows()) return *rows;
    if (const pixel_row_set* rows = sse2_pixel_rows()) return *rows;
    return scalar_pixel_rows();
}

// Chosen on first use, so drawing from any static initialiser still finds a set.
const pixel_row_set*& active_slot() {
    static const pixel_row_set* active = &best_rows();
    return active;
}

}  // namespace

const pixel_row_set& active_pixel_rows() { return *active_slot(); }
// Keeps only the address, so the set must outlive its use. The slot is a plain pointer without
// locking: do not switch while another thread draws.
void set_active_pixel_rows(const pixel_row_set& rows) { active_slot() = &rows; }

void copy_row(uint32_t* dest, const uint32_t* src, int count, int opacity) {
    active_pixel_rows().copy_row(dest, src, count, opacity);
}
void blend_row(uint32_t* dest, const uint32_t* src, int count, int opacity) {
    active_pixel_rows().blend_row(dest, src, count, opacity);
}
void blend_row_full(uint32_t* dest, const uint32_t* src, int count) {
    active_pixel_rows().blend_row_full(dest, src, count);
}
void composite_row(uint32_t* dest, const uint32_t* src, int count, int opacity) {
    active_pixel_rows().composite_row(dest, src, count, opacity);
}
void composite_row_full(uint32_t* dest, const uint32_t* src, int count) {
    active_pixel_rows().composite_row_full(dest, src, count);
}
void fill_row(uint32_t* pixels, uint32_t value, int count) {
    active_pixel_rows().fill_row(pixels, value, count);
}
void blend_fill_row(uint32_t* pixels, uint32_t colour, int count, int alpha) {
    active_pixel_rows().blend_fill_row(pixels, colour, count, alpha);
}
