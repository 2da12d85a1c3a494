/*
 * Fills one constant table with row routines instantiated from the SIMD templates with SSE2 traits
 * and hands out its address. Without __SSE2__ the same function returns null, so callers must test
 * it.
 */
#include "image/pixel_rows.h"

#if defined(__SSE2__)

#include "image/pixel_rows_simd.h"

namespace {

using rows = simd_rows<sse2_traits>;
using bytes = simd_bytes<sse2_traits>;

const pixel_row_set sse2_rows = {
    "sse2",
    rows::copy_row,
    rows::blend_row,
    rows::blend_row_full,
    rows::composite_row,
    rows::composite_row_full,
    rows::fill_row,
    rows::blend_fill_row,
    rows::sum_pixels,
    bytes::crossfade,
    bytes::wipe,
    bytes::soft_wipe,
    bytes::filter,
};

}  // namespace

const pixel_row_set* sse2_pixel_rows() { return &sse2_rows; }

#else

const pixel_row_set* sse2_pixel_rows() { return nullptr; }

#endif
