// Built with -mavx2 (image/pixel_rows.cmake); reached only after the processor said yes.
#include "image/pixel_rows.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include "image/pixel_rows_simd.h"

namespace {

// Register operations for eight 32-bit pixels, from which simd_rows and simd_bytes build every row
// function of this set. Each member has to mean the same per lane as its namesake in sse2_traits,
// because the templates finish a row's remainder with that 4-pixel form.
struct avx2_traits {
    using reg = __m256i;
    static constexpr int pixels = 8;
    static reg load(const uint32_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void store(uint32_t* p, reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static reg zero() { return _mm256_setzero_si256(); }
    static reg set16(int v) { return _mm256_set1_epi16(short(v)); }
    static reg set32(uint32_t v) { return _mm256_set1_epi32(int(v)); }
    // Unpack and pack work within each 128-bit half; used in pairs they give the pixels back
    // in place, and per-pixel values built the same way line up with them.
    static reg widen_low(reg v) { return _mm256_unpacklo_epi8(v, zero()); }
    static reg widen_high(reg v) { return _mm256_unpackhi_epi8(v, zero()); }
    // Saturates signed 16-bit lanes to bytes, and callers use this as their clamp: in soft_wipe a
    // mask of 10 with a = 100 gives 10 + 200 − 255 = −45, which packs to 0.
    static reg narrow(reg low, reg high) { return _mm256_packus_epi16(low, high); }
    static reg widen16_low(reg v) { return _mm256_unpacklo_epi16(v, zero()); }
    static reg widen16_high(reg v) { return _mm256_unpackhi_epi16(v, zero()); }
    static reg add16(reg a, reg b) { return _mm256_add_epi16(a, b); }
    static reg add32(reg a, reg b) { return _mm256_add_epi32(a, b); }
    static reg sub16(reg a, reg b) { return _mm256_sub_epi16(a, b); }
    static reg sub32(reg a, reg b) { return _mm256_sub_epi32(a, b); }
    static reg mullo16(reg a, reg b) { return _mm256_mullo_epi16(a, b); }
    // The multiply must be signed: mix16 passes 2(s − d), which is negative where the source is
    // darker, and needs the floor of the product.
    static reg mulhi16(reg a, reg b) { return _mm256_mulhi_epi16(a, b); }
    template <int n>
    static reg shl16(reg a) {
        return _mm256_slli_epi16(a, n);
    }
    template <int n>
    static reg shr16(reg a) {
        return _mm256_srli_epi16(a, n);
    }
    template <int n>
    static reg shl32(reg a) {
        return _mm256_slli_epi32(a, n);
    }
    template <int n>
    static reg shr32(reg a) {
        return _mm256_srli_epi32(a, n);
    }
    static reg eq32(reg a, reg b) { return _mm256_cmpeq_epi32(a, b); }
    static reg eq8(reg a, reg b) { return _mm256_cmpeq_epi8(a, b); }
    static reg adds_u8(reg a, reg b) { return _mm256_adds_epu8(a, b); }
    static reg subs_u8(reg a, reg b) { return _mm256_subs_epu8(a, b); }
    // Signed comparison, which lanes_between depends on: with from = 0 it compares the lane index
    // against −1.
    static reg gt32(reg a, reg b) { return _mm256_cmpgt_epi32(a, b); }
    static reg lane_index() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static reg and_(reg a, reg b) { return _mm256_and_si256(a, b); }
    static reg or_(reg a, reg b) { return _mm256_or_si256(a, b); }
    static reg and_not(reg mask, reg b) { return _mm256_andnot_si256(mask, b); }
    // The byte mask fills all 32 bits of an int here, so "all set" reads as −1 rather than 0xFFFF.
    static bool all(reg mask) { return _mm256_movemask_epi8(mask) == -1; }
    static reg swap_in_pairs(reg v) { return _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)); }
    // Selector 0xFF repeats word 3 of each group of four, which is the alpha of a pixel widened to
    // B, G, R, A.
    static reg spread_alpha(reg wide) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, 0xFF), 0xFF);
    }
    static reg mul_high32(reg v, uint32_t op) {
        const reg factor = set32(op);
        // The multiply reads just the even 32-bit lanes and yields 64-bit products, so odd lanes
        // need a second pass. Even high words are shifted down into place; odd ones already sit in
        // odd lanes, and blend mask 0xAA picks them.
        const reg even = _mm256_srli_epi64(_mm256_mul_epu32(v, factor), 32);
        const reg odd = _mm256_mul_epu32(_mm256_srli_epi64(v, 32), factor);
        return _mm256_blend_epi32(even, odd, 0xAA);
    }
    // Plain loads: on the processors measured they beat a gather of bytes.
    template <class Entry>
    static reg lookup(const Entry* table, reg index) {
        // The aligned store below faults without this alignment. Indexes are not range-checked, so
        // callers must keep them inside the table.
        alignas(32) uint32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
        return _mm256_setr_epi32(table[at[0]], table[at[1]], table[at[2]], table[at[3]],
                                 table[at[4]], table[at[5]], table[at[6]], table[at[7]]);
    }
};

using rows = simd_rows<avx2_traits>;
using bytes = simd_bytes<avx2_traits>;

// Initialised by position, so the order must follow the fields of pixel_row_set; several entries
// share a signature and a swap would still compile.
const pixel_row_set avx2_rows = {
    "avx2",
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

// Null on a processor without AVX2, so callers must test the result before using the set.
const pixel_row_set* avx2_pixel_rows() {
    return __builtin_cpu_supports("avx2") ? &avx2_rows : nullptr;
}

#else

const pixel_row_set* avx2_pixel_rows() { return nullptr; }

#endif
