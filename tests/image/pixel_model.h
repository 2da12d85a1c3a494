// A literal model of the row functions, written straight from their rules (per pixel, per
// pair, head and tail counts as stated) and sharing no code with the engine: the oracle that
// every vector implementation is held to.
#pragma once
#include <cstdint>
#include <cstring>

namespace model {

// Rounds toward minus infinity, where plain division rounds toward zero: -1 over 256 gives -((1 +
// 255) / 256) = -1, not 0. It holds only for a positive b.
inline int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

inline int byte_of(uint32_t p, int k) { return int((p >> (8 * k)) & 0xFF); }

// v must already lie in 0..255: it is not masked, so a larger value would spill into the bytes
// above.
inline uint32_t with_byte(uint32_t p, int k, int v) {
    return (p & ~(0xFFu << (8 * k))) | (uint32_t(v) << (8 * k));
}

// The result stays between d and s for w in 0..256. Weight 255 falls short of the source: from 0
// toward 255 it gives 65025 / 256 = 254, which is why the opaque cases below copy instead of
// mixing.
inline int mix(int d, int s, int w) { return d + floor_div((s - d) * w, 256); }

inline uint32_t mix_all(uint32_t d, uint32_t s, int w) {
    for (int k = 0; k < 4; ++k) d = with_byte(d, k, mix(byte_of(d, k), byte_of(s, k), w));
    return d;
}

// Independently built tables: the weight straight from the float rule, the alpha by formula.
struct tables {
    uint8_t weight[65536];
    uint8_t alpha[65536];
    tables() {
        for (int j = 0; j < 256; ++j)
            for (int i = 0; i < 256; ++i) {
                int w = 255;
                // Destination alpha 0 would divide by zero below, so its weight stays 255 whatever
                // the source alpha.
                if (i != 0) {
                    // The volatile floats force each intermediate to be rounded to single
                    // precision, so wider registers cannot change which integer the truncation
                    // reaches.
                    volatile float a = float(i / 255.0), b = float(j / 255.0);
                    volatile float r = float(double(b) / double(a));
                    volatile float q = float(double(r) / (1.0 - double(b) + double(r)));
                    const double e = double(q) * 255.0;
                    w = int(e);  // e is positive: the conversion truncates
                    if (w >= 256) w = 255;
                }
                weight[256 * j + i] = uint8_t(w);
                // j is the source alpha and i the destination alpha. For 128 over 128 this is 255
                // - 127 * 127 / 255 = 255 - 63 = 192.
                alpha[256 * j + i] = uint8_t(255 - (255 - i) * (255 - j) / 255);
            }
    }
};
inline const tables& the_tables() {
    static const tables t;
    return t;
}

inline bool pair_start(const uint32_t* p) { return reinterpret_cast<uintptr_t>(p) % 8 == 0; }
inline int alpha(uint32_t p) { return int(p >> 24); }

inline void copy_row(uint32_t* d, const uint32_t* s, int n, int op) {
    if (op <= 0) return;
    for (int i = 0; i < n; ++i) d[i] = op >= 255 ? s[i] : mix_all(d[i], s[i], op);
}

inline void blend_full_one(uint32_t& d, uint32_t s) {
    d = alpha(s) == 255 ? s : mix_all(d, s, alpha(s));
}

// Which pixels count as pairs depends on the address of d. An unaligned first pixel is done
// singly, and the pair loop stops with 3 or 4 pixels left for the single rule.
inline void blend_row_full(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
    if (n > 4) {
        if (!pair_start(d)) {
            blend_full_one(d[0], s[0]);
            i = 1;
        }
        while (n - i > 4) {
            const int a0 = alpha(s[i]), a1 = alpha(s[i + 1]);
            if (a0 == 255 && a1 == 255) {
                d[i] = s[i], d[i + 1] = s[i + 1];
            } else if (!(a0 == 0 && a1 == 0)) {
                // An opaque pixel beside one that is not opaque is mixed at 255, not copied, so
                // white over black gives 254 here but 255 when done singly.
                d[i] = mix_all(d[i], s[i], a0);
                d[i + 1] = mix_all(d[i + 1], s[i + 1], a1);
            }
            i += 2;
        }
    }
    for (; i < n; ++i) blend_full_one(d[i], s[i]);
}

// Scales the whole pixel, so the colour bits below the alpha can lift the result: 0x01FFFFFF at
// opacity 254 gives 1, while alpha alone gives 1 * 254 / 256 = 0.
inline int single_scaled(uint32_t s, int op) { return int((uint64_t(s) * uint64_t(op)) >> 32); }

// Follows the same head, pairs and tail scheme as blend_row_full, but the pair loop leaves only 1
// or 2 pixels for the tail.
inline void blend_row(uint32_t* d, const uint32_t* s, int n, int op) {
    if (op <= 0) return;
    if (op >= 255) return blend_row_full(d, s, n);
    int i = 0;
    if (n > 2) {
        if (!pair_start(d)) {
            d[0] = mix_all(d[0], s[0], single_scaled(s[0], op));
            i = 1;
        }
        while (n - i > 2) {
            const int a0 = alpha(s[i]), a1 = alpha(s[i + 1]);
            if (!(a0 == 0 && a1 == 0)) {
                d[i] = mix_all(d[i], s[i], a0 * op / 256);
                d[i + 1] = mix_all(d[i + 1], s[i + 1], a1 * op / 256);
            }
            i += 2;
        }
    }
    for (; i < n; ++i) d[i] = mix_all(d[i], s[i], single_scaled(s[i], op));
}

inline uint32_t colour_mix(uint32_t d, uint32_t s, int w, int a) {
    for (int k = 0; k < 3; ++k) d = with_byte(d, k, mix(byte_of(d, k), byte_of(s, k), w));
    return with_byte(d, 3, a);
}

// Pairs count from index 0, whatever the alignment. A pair with both source alphas 0 is left
// alone, but a lone such pixel still goes through the tables and takes nearly all the source
// colour over destination alpha 0.
inline void composite_row_full(uint32_t* d, const uint32_t* s, int n) {
    const tables& t = the_tables();
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const int a0 = alpha(s[i]), a1 = alpha(s[i + 1]);
        if (a0 == 255 && a1 == 255) {
            d[i] = s[i], d[i + 1] = s[i + 1];
        } else if (!(a0 == 0 && a1 == 0)) {
            for (int k = i; k < i + 2; ++k) {
                const int sa = alpha(s[k]), da = alpha(d[k]);
                // This alpha can differ by one from the table: source 128 over destination 100
                // gives 45850 >> 8 = 179, the table 178.
                d[k] = colour_mix(d[k], s[k], t.weight[256 * sa + da],
                                  (65535 - (255 - da) * (255 - sa)) >> 8);
            }
        }
    }
    if (i < n) {
        const int index = 256 * alpha(s[i]) + alpha(d[i]);
        d[i] = colour_mix(d[i], s[i], t.weight[index], t.alpha[index]);
    }
}

// Below opacity 255 there are no pairs: each pixel goes through the tables, with its scaled source
// alpha choosing the row.
inline void composite_row(uint32_t* d, const uint32_t* s, int n, int op) {
    if (op <= 0) return;
    if (op >= 255) return composite_row_full(d, s, n);
    const tables& t = the_tables();
    for (int i = 0; i < n; ++i) {
        const int index = 256 * single_scaled(s[i], op) + alpha(d[i]);
        d[i] = colour_mix(d[i], s[i], t.weight[index], t.alpha[index]);
    }
}

inline void fill_row(uint32_t* p, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) p[i] = v;
}

inline void blend_fill_row(uint32_t* p, uint32_t c, int n, int a) {
    if (a <= 0) return;
    if (a > 255) return fill_row(p, c, n);
    // Stretches 128..255 to 129..256, so that a = 255 replaces the colour exactly.
    const int w = a + (a >> 7);
    for (int i = 0; i < n; ++i) {
        uint32_t out = p[i];
        for (int k = 0; k < 3; ++k) {
            const int d = byte_of(p[i], k);
            int v = d - d * w / 256 + byte_of(c, k) * w / 256;
            out = with_byte(out, k, v > 255 ? 255 : v);
        }
        const int da = byte_of(p[i], 3);
        const int v = da - da * w / 256 + w;
        // The alpha sum can reach 256: da = 255 with w = 100 gives 255 - 99 + 100, hence the
        // clamp.
        p[i] = with_byte(out, 3, v > 255 ? 255 : v);
    }
}

}  // namespace model
