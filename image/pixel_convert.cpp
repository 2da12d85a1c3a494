#include "image/pixel_convert.h"

#include <emmintrin.h>

#include <cstring>

void bgr_to_bgra(uint8_t* out, const uint8_t* in, int n) {
    int i = 0;
    // Eight pixels per step: 24 source bytes become 32. Each 32-bit load takes one pixel and
    // the first byte of the next, which the alpha mask then replaces; the last pixel of a
    // step is loaded from its own three bytes so the read never passes 3 * n.
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 8 <= n; i += 8) {
        const uint8_t* s = in + 3 * i;
        uint32_t p[8];
        for (int k = 0; k < 7; ++k) std::memcpy(&p[k], s + 3 * k, 4);
        p[7] = uint32_t(s[21]) | uint32_t(s[22]) << 8 | uint32_t(s[23]) << 16;
        __m128i lo, hi;
        std::memcpy(&lo, p, 16);
        std::memcpy(&hi, p + 4, 16);
        lo = _mm_or_si128(_mm_and_si128(lo, _mm_set1_epi32(0x00FFFFFF)), alpha);
        hi = _mm_or_si128(_mm_and_si128(hi, _mm_set1_epi32(0x00FFFFFF)), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16), hi);
    }
    for (; i < n; ++i) {
        out[4 * i + 0] = in[3 * i + 0];
        out[4 * i + 1] = in[3 * i + 1];
        out[4 * i + 2] = in[3 * i + 2];
        out[4 * i + 3] = 0xFF;
    }
}

void fill_pixels(uint8_t* out, uint32_t value, int n) {
    int i = 0;
    const __m128i v = _mm_set1_epi32(int(value));
    for (; i + 16 <= n; i += 16) {
        auto* p = reinterpret_cast<__m128i*>(out + 4 * i);
        _mm_storeu_si128(p + 0, v);
        _mm_storeu_si128(p + 1, v);
        _mm_storeu_si128(p + 2, v);
        _mm_storeu_si128(p + 3, v);
    }
    for (; i < n; ++i) std::memcpy(out + 4 * i, &value, 4);
}
