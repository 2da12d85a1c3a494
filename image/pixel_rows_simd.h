// The vector row functions, written once over a register type: each instruction set's
// translation unit instantiates them with its own traits (4 pixels per SSE2 register, 8 per
// AVX2 register). Remainders fall to the 4-pixel form, then to the scalar rules of
// pixel_math.h, so every pixel gets exactly the scalar result.
//
// Everything here has internal linkage: the same template built with -mavx2 in one unit and
// without in another must never be merged by the linker.
#pragma once
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "image/pixel_math.h"

namespace {

struct sse2_traits {
    using reg = __m128i;
    static constexpr int pixels = 4;
    static reg load(const uint32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static void store(uint32_t* p, reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static reg zero() { return _mm_setzero_si128(); }
    static reg set16(int v) { return _mm_set1_epi16(short(v)); }
    static reg set32(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static reg widen_low(reg v) { return _mm_unpacklo_epi8(v, zero()); }
    static reg widen_high(reg v) { return _mm_unpackhi_epi8(v, zero()); }
    static reg narrow(reg low, reg high) { return _mm_packus_epi16(low, high); }
    static reg widen16_low(reg v) { return _mm_unpacklo_epi16(v, zero()); }
    static reg widen16_high(reg v) { return _mm_unpackhi_epi16(v, zero()); }
    static reg add16(reg a, reg b) { return _mm_add_epi16(a, b); }
    static reg add32(reg a, reg b) { return _mm_add_epi32(a, b); }
    static reg sub16(reg a, reg b) { return _mm_sub_epi16(a, b); }
    static reg sub32(reg a, reg b) { return _mm_sub_epi32(a, b); }
    static reg mullo16(reg a, reg b) { return _mm_mullo_epi16(a, b); }
    static reg mulhi16(reg a, reg b) { return _mm_mulhi_epi16(a, b); }
    template <int n>
    static reg shl16(reg a) {
        return _mm_slli_epi16(a, n);
    }
    template <int n>
    static reg shr16(reg a) {
        return _mm_srli_epi16(a, n);
    }
    template <int n>
    static reg shl32(reg a) {
        return _mm_slli_epi32(a, n);
    }
    template <int n>
    static reg shr32(reg a) {
        return _mm_srli_epi32(a, n);
    }
    static reg eq32(reg a, reg b) { return _mm_cmpeq_epi32(a, b); }
    static reg eq8(reg a, reg b) { return _mm_cmpeq_epi8(a, b); }
    static reg adds_u8(reg a, reg b) { return _mm_adds_epu8(a, b); }
    static reg subs_u8(reg a, reg b) { return _mm_subs_epu8(a, b); }
    static reg gt32(reg a, reg b) { return _mm_cmpgt_epi32(a, b); }
    static reg lane_index() { return _mm_setr_epi32(0, 1, 2, 3); }
    static reg and_(reg a, reg b) { return _mm_and_si128(a, b); }
    static reg or_(reg a, reg b) { return _mm_or_si128(a, b); }
    static reg and_not(reg mask, reg b) { return _mm_andnot_si128(mask, b); }
    static bool all(reg mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
    static reg swap_in_pairs(reg v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)); }
    static reg spread_alpha(reg wide) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
    }
    // High 32 bits of each 32-bit lane times op.
    static reg mul_high32(reg v, uint32_t op) {
        const reg factor = set32(op);
        const reg even = _mm_srli_epi64(_mm_mul_epu32(v, factor), 32);
        const reg odd = _mm_mul_epu32(_mm_srli_epi64(v, 32), factor);
        return _mm_or_si128(even,
                            _mm_and_si128(odd, _mm_set1_epi64x(int64_t(0xFFFFFFFF00000000ull))));
    }
    template <class Entry>
    static reg lookup(const Entry* table, reg index) {
        alignas(16) uint32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
        return _mm_setr_epi32(table[at[0]], table[at[1]], table[at[2]], table[at[3]]);
    }
};

template <class V>
struct simd_groups {
    using reg = typename V::reg;
    static constexpr int pixels = V::pixels;

    static reg select(reg mask, reg yes, reg no) {
        return V::or_(V::and_(mask, yes), V::and_not(mask, no));
    }
    static reg alphas(reg v) { return V::template shr32<24>(v); }
    static reg both_of_pair(reg mask) { return V::and_(mask, V::swap_in_pairs(mask)); }

    // d + ⌊(s − d)·w / 256⌋ on 16-bit lanes: 2(s − d) and 128·w both fit a signed lane, and
    // the high half of their product is exactly that floor.
    static reg mix16(reg d, reg s, reg w) {
        return V::add16(d,
                        V::mulhi16(V::template shl16<1>(V::sub16(s, d)), V::template shl16<7>(w)));
    }
    static reg mix(reg d, reg s, reg w_low, reg w_high) {
        return V::narrow(mix16(V::widen_low(d), V::widen_low(s), w_low),
                         mix16(V::widen_high(d), V::widen_high(s), w_high));
    }
    static reg mix_by_own_alpha(reg d, reg s) {
        return mix(d, s, V::spread_alpha(V::widen_low(s)), V::spread_alpha(V::widen_high(s)));
    }
    // A weight w in each lane's low byte, as 0x00wwwwww.
    static reg spread_colour(reg w) {
        return V::or_(V::or_(w, V::template shl32<8>(w)), V::template shl32<16>(w));
    }

    // Per-pixel weights given as bytes 0x00wwwwww: the alpha lane gets weight 0 and keeps d.
    static reg mix_colour(reg d, reg s, reg weights, reg alpha_bytes) {
        const reg mixed = mix(d, s, V::widen_low(weights), V::widen_high(weights));
        return V::or_(V::and_(mixed, V::set32(0x00FFFFFF)), alpha_bytes);
    }

    static void copy_mix(uint32_t* d, const uint32_t* s, reg w) {
        V::store(d, mix(V::load(d), V::load(s), w, w));
    }

    // Lanes whose index within the group lies in [from, to).
    static reg lanes_between(int from, int to) {
        const reg index = V::lane_index();
        return V::and_(V::gt32(V::set32(uint32_t(to)), index),
                       V::gt32(index, V::set32(uint32_t(from - 1))));
    }

    // Whole-opacity blend. Paired lanes (starting on even lanes) copy when both of the pair
    // are opaque; single lanes copy when they are. Both clear leaves the pixels either way.
    static void blend_full(uint32_t* d, const uint32_t* s, reg paired) {
        const reg sv = V::load(s);
        const reg a = alphas(sv);
        if (V::all(V::eq32(a, V::zero()))) return;
        const reg opaque = V::eq32(a, V::set32(255));
        if (V::all(opaque)) return V::store(d, sv);
        const reg mixed = mix_by_own_alpha(V::load(d), sv);
        const reg copy = V::or_(V::and_(paired, both_of_pair(opaque)), V::and_not(paired, opaque));
        V::store(d, select(copy, sv, mixed));
    }

    // At an opacity a paired pixel mixes by ⌊a·op / 256⌋ and a single one by the high word of
    // pixel × op; pairing has no other effect (a' = 0 leaves a pixel as it is).
    static void blend(uint32_t* d, const uint32_t* s, int opacity, reg paired) {
        const reg sv = V::load(s);
        const reg a = alphas(sv);
        if (V::all(V::eq32(a, V::zero()))) return;
        const reg dv = V::load(d);
        if (V::all(paired)) {
            const reg op = V::set16(opacity);
            auto scaled = [&](reg wide) {
                return V::template shr16<8>(V::mullo16(V::spread_alpha(wide), op));
            };
            const reg low = V::widen_low(sv), high = V::widen_high(sv);
            return V::store(d, V::narrow(mix16(V::widen_low(dv), low, scaled(low)),
                                         mix16(V::widen_high(dv), high, scaled(high))));
        }
        const reg pair_weight = V::template shr32<8>(V::mullo16(a, V::set32(uint32_t(opacity))));
        const reg weight = select(paired, pair_weight, V::mul_high32(sv, uint32_t(opacity)));
        const reg weights = V::or_(spread_colour(weight), V::template shl32<24>(weight));
        V::store(d, mix(dv, sv, V::widen_low(weights), V::widen_high(weights)));
    }

    // Composite pairs: weights from the table per pixel, alpha by the pair formula.
    static void composite_pairs(uint32_t* d, const uint32_t* s) {
        const reg sv = V::load(s);
        const reg sa = alphas(sv);
        const reg clear = V::eq32(sa, V::zero()), opaque = V::eq32(sa, V::set32(255));
        if (V::all(clear)) return;
        if (V::all(opaque)) return V::store(d, sv);
        const reg dv = V::load(d);
        const reg weights = spread_colour(
            V::lookup(BlendWeightTable, V::or_(V::template shl32<8>(sa), alphas(dv))));
        // (65535 − (255 − dA)·(255 − sA)) >> 8: the product fits the low half of each lane.
        const reg full = V::set32(255);
        const reg product = V::mullo16(V::sub32(full, alphas(dv)), V::sub32(full, sa));
        const reg alpha =
            V::template shl32<24>(V::template shr32<8>(V::sub32(V::set32(65535), product)));
        const reg mixed = mix_colour(dv, sv, weights, alpha);
        V::store(d, select(both_of_pair(opaque), sv, select(both_of_pair(clear), dv, mixed)));
    }

    // Composite singles at an opacity: both table entries at 256·a' + dA.
    // A source alpha scaled to 0 over a destination alpha above 0 has weight 0 and keeps the
    // destination's alpha, so such groups are skipped without changing a byte.
    static void composite_singles(uint32_t* d, const uint32_t* s, int opacity) {
        const reg sv = V::load(s), dv = V::load(d);
        const reg scaled = V::mul_high32(sv, uint32_t(opacity));
        const reg da = alphas(dv);
        if (V::all(V::eq32(scaled, V::zero())) &&
            V::all(V::and_not(V::eq32(da, V::zero()), V::set32(~0u))))
            return;
        const reg index = V::or_(V::template shl32<8>(scaled), da);
        const reg both = V::lookup(blend_weight_and_alpha, index);
        const reg weights = spread_colour(V::and_(both, V::set32(0xFF)));
        const reg alpha = V::and_(V::template shl32<16>(both), V::set32(0xFF000000u));
        V::store(d, mix_colour(dv, sv, weights, alpha));
    }

    // Each pixel's bytes into 32-bit lanes; lane k of every 4 holds channel k.
    static reg add_pixels(reg sums, const uint32_t* p) {
        const reg v = V::load(p);
        const reg low = V::widen_low(v), high = V::widen_high(v);
        return V::add32(V::add32(sums, V::add32(V::widen16_low(low), V::widen16_high(low))),
                        V::add32(V::widen16_low(high), V::widen16_high(high)));
    }

    // d − ⌊d·a'/256⌋ + gain per lane; pack saturates at 255 as the rule's min does.
    static void blend_fill(uint32_t* p, reg weight, reg gain) {
        auto lanes = [&](reg dv) {
            return V::add16(V::sub16(dv, V::template shr16<8>(V::mullo16(dv, weight))), gain);
        };
        const reg v = V::load(p);
        V::store(p, V::narrow(lanes(V::widen_low(v)), lanes(V::widen_high(v))));
    }
};

// Row drivers over a wide register set V, with the 4-pixel set for remainders.
template <class V>
struct simd_rows {
    using wide = simd_groups<V>;
    using quad = simd_groups<sse2_traits>;
    static constexpr int n = V::pixels;

    template <class Wide, class Quad, class Rest>
    static int in_groups(int count, Wide&& wide_group, Quad&& quad_group, Rest&& rest) {
        int i = 0;
        for (; i + n <= count; i += n) wide_group(i);
        if constexpr (n > 4)
            for (; i + 4 <= count; i += 4) quad_group(i);
        for (; i < count; ++i) rest(i);
        return i;
    }

    static void copy_row(uint32_t* d, const uint32_t* s, int count, int opacity) {
        using namespace pixel_math;
        if (opacity <= 0 || count <= 0) return;
        if (opacity >= 255) return void(std::memcpy(d, s, size_t(count) * 4));
        const auto w = V::set16(opacity);
        const auto w4 = sse2_traits::set16(opacity);
        in_groups(
            count, [&](int i) { wide::copy_mix(d + i, s + i, w); },
            [&](int i) { quad::copy_mix(d + i, s + i, w4); },
            [&](int i) { d[i] = mix_pixel(d[i], s[i], uint32_t(opacity)); });
    }

    // The pair region: an even count starting on a pair boundary.
    template <class Wide, class Quad, class Pair>
    static void over_pairs(int count, Wide&& wide_group, Quad&& quad_group, Pair&& pair) {
        int i = 0;
        for (; i + n <= count; i += n) wide_group(i);
        if constexpr (n > 4)
            for (; i + 4 <= count; i += 4) quad_group(i);
        for (; i < count; i += 2) pair(i);
    }

    // Rows of more than 4: an unpaired first pixel singly, pairs while more than 4 remain,
    // the last 3 or 4 singly. Groups start on the pairs, so each pair stays within a group.
    static void blend_row_full(uint32_t* d, const uint32_t* s, int count) {
        using namespace pixel_math;
        if (count <= 0) return;
        int i = 0, singles_from = 0;
        if (count > 4) {
            if (!starts_pair(d)) blend_full_single(d[0], s[0]), i = 1;
            singles_from = i + 2 * pairs_while_more_than(count - i, 4);
        }
        for (; i + n <= count; i += n)
            wide::blend_full(d + i, s + i, wide::lanes_between(0, singles_from - i));
        if constexpr (n > 4)
            for (; i + 4 <= count; i += 4)
                quad::blend_full(d + i, s + i, quad::lanes_between(0, singles_from - i));
        while (i < singles_from) {
            const uint32_t a0 = alpha_of(s[i]), a1 = alpha_of(s[i + 1]);
            if (a0 == 255 && a1 == 255) {
                d[i] = s[i], d[i + 1] = s[i + 1];
            } else {
                d[i] = mix_pixel(d[i], s[i], a0);
                d[i + 1] = mix_pixel(d[i + 1], s[i + 1], a1);
            }
            i += 2;
        }
        for (; i < count; ++i) blend_full_single(d[i], s[i]);
    }

    // Rows of more than 2: an unpaired first pixel singly, pairs while more than 2 remain.
    static void blend_row(uint32_t* d, const uint32_t* s, int count, int opacity) {
        using namespace pixel_math;
        if (opacity <= 0 || count <= 0) return;
        if (opacity >= 255) return blend_row_full(d, s, count);
        int pairs_from = 0, singles_from = 0;
        if (count > 2) {
            pairs_from = starts_pair(d) ? 0 : 1;
            singles_from = pairs_from + 2 * pairs_while_more_than(count - pairs_from, 2);
        }
        int i = 0;
        for (; i + n <= count; i += n)
            wide::blend(d + i, s + i, opacity,
                        wide::lanes_between(pairs_from - i, singles_from - i));
        if constexpr (n > 4)
            for (; i + 4 <= count; i += 4)
                quad::blend(d + i, s + i, opacity,
                            quad::lanes_between(pairs_from - i, singles_from - i));
        for (; i < count; ++i) {
            if (i >= pairs_from && i < singles_from)
                d[i] = mix_pixel(d[i], s[i], (alpha_of(s[i]) * uint32_t(opacity)) >> 8);
            else
                blend_single(d[i], s[i], opacity);
        }
    }

    static void composite_row_full(uint32_t* d, const uint32_t* s, int count) {
        using namespace pixel_math;
        if (count <= 0) return;
        const int paired = count & ~1;
        over_pairs(
            paired, [&](int k) { wide::composite_pairs(d + k, s + k); },
            [&](int k) { quad::composite_pairs(d + k, s + k); },
            [&](int k) {
                const uint32_t a0 = alpha_of(s[k]), a1 = alpha_of(s[k + 1]);
                if (a0 == 255 && a1 == 255) {
                    d[k] = s[k], d[k + 1] = s[k + 1];
                } else if (a0 != 0 || a1 != 0) {
                    composite_pair_pixel(d[k], s[k]);
                    composite_pair_pixel(d[k + 1], s[k + 1]);
                }
            });
        if (paired < count) composite_single(d[paired], s[paired], alpha_of(s[paired]));
    }

    static void composite_row(uint32_t* d, const uint32_t* s, int count, int opacity) {
        using namespace pixel_math;
        if (opacity <= 0 || count <= 0) return;
        if (opacity >= 255) return composite_row_full(d, s, count);
        in_groups(
            count, [&](int i) { wide::composite_singles(d + i, s + i, opacity); },
            [&](int i) { quad::composite_singles(d + i, s + i, opacity); },
            [&](int i) { composite_single(d[i], s[i], scaled_alpha(s[i], opacity)); });
    }

    static void fill_row(uint32_t* p, uint32_t value, int count) {
        const auto v = V::set32(value);
        const auto v4 = sse2_traits::set32(value);
        in_groups(
            count, [&](int i) { V::store(p + i, v); },
            [&](int i) { sse2_traits::store(p + i, v4); }, [&](int i) { p[i] = value; });
    }

    // 32-bit lanes take at most 255 per pixel added to them: flushed into the 64-bit sums well
    // before they could wrap.
    static void sum_pixels(const uint32_t* p, int count, uint64_t sums[4]) {
        constexpr int chunk = 1 << 20;
        int i = 0;
        while (count - i >= n) {
            auto lanes = V::zero();
            const int end = i + (count - i < chunk ? count - i : chunk);
            for (; i + n <= end; i += n) lanes = wide::add_pixels(lanes, p + i);
            alignas(32) uint32_t out[n];
            V::store(out, lanes);
            for (int k = 0; k < n; ++k) sums[k % 4] += out[k];
        }
        for (; i < count; ++i)
            for (int k = 0; k < 4; ++k) sums[k] += (p[i] >> (8 * k)) & 0xFF;
    }

    static void blend_fill_row(uint32_t* p, uint32_t colour, int count, int alpha) {
        using namespace pixel_math;
        if (alpha <= 0 || count <= 0) return;
        if (alpha > 255) return fill_row(p, colour, count);
        const uint32_t weight = fill_weight(alpha);
        // What each lane gains: ⌊c·a'/256⌋ on colour lanes, a' itself on the alpha lane.
        const uint32_t gain_bytes_low =
            (((colour & 0xFF) * weight) >> 8) | ((((colour >> 8) & 0xFF) * weight) >> 8) << 16;
        const uint32_t gain_bytes_high = ((((colour >> 16) & 0xFF) * weight) >> 8) | weight << 16;
        // Lanes per pixel are B, G, R, A: two 32-bit words (B|G<<16, R|A<<16) repeated.
        const uint64_t pattern = uint64_t(gain_bytes_high) << 32 | gain_bytes_low;
        alignas(32) uint64_t repeated[4] = {pattern, pattern, pattern, pattern};
        const auto gain = V::load(reinterpret_cast<const uint32_t*>(repeated));
        const auto gain4 = sse2_traits::load(reinterpret_cast<const uint32_t*>(repeated));
        const auto w = V::set16(int(weight));
        const auto w4 = sse2_traits::set16(int(weight));
        in_groups(
            count, [&](int i) { wide::blend_fill(p + i, w, gain); },
            [&](int i) { quad::blend_fill(p + i, w4, gain4); },
            [&](int i) { p[i] = blend_fill_pixel(p[i], colour, weight); });
    }
};

// Byte rows: whole registers of bytes, the last bytes by the scalar rules.
template <class V>
struct simd_bytes {
    using reg = typename V::reg;
    static constexpr int bytes = 4 * V::pixels;

    static reg load(const uint8_t* p) { return V::load(reinterpret_cast<const uint32_t*>(p)); }
    static void store(uint8_t* p, reg v) { V::store(reinterpret_cast<uint32_t*>(p), v); }

    // ⌊(x·wx + y·wy) / 256⌋ per byte, for weights with wx + wy ≤ 256: the sum fits an
    // unsigned 16-bit lane.
    static reg weigh(reg x, reg y, reg wx_low, reg wx_high, reg wy_low, reg wy_high) {
        auto lanes = [](reg x16, reg y16, reg wx, reg wy) {
            return V::template shr16<8>(V::add16(V::mullo16(x16, wx), V::mullo16(y16, wy)));
        };
        return V::narrow(lanes(V::widen_low(x), V::widen_low(y), wx_low, wy_low),
                         lanes(V::widen_high(x), V::widen_high(y), wx_high, wy_high));
    }

    static void crossfade(uint8_t* d, const uint8_t* o, const uint8_t* f, int a, int count) {
        const reg keep = V::set16(255 - a), take = V::set16(a);
        int i = 0;
        for (; i + bytes <= count; i += bytes)
            store(d + i, weigh(load(o + i), load(f + i), keep, keep, take, take));
        for (; i < count; ++i) d[i] = pixel_math::crossfade_byte(o[i], f[i], a);
    }

    // mask + a ≥ 255 exactly where the saturating sum reaches 255.
    static void wipe(uint8_t* d, const uint8_t* o, const uint8_t* f, const uint8_t* m, int a,
                     int count) {
        const reg lift = V::set32(0x01010101u * uint32_t(a)), full = V::set32(~0u);
        int i = 0;
        for (; i + bytes <= count; i += bytes) {
            const reg take = V::eq8(V::adds_u8(load(m + i), lift), full);
            store(d + i, V::or_(V::and_(take, load(f + i)), V::and_not(take, load(o + i))));
        }
        for (; i < count; ++i) d[i] = pixel_math::wipe_byte(o[i], f[i], m[i], a);
    }

    // old + ⌊(fresh − old)·t / 256⌋ is ⌊(old·(256 − t) + fresh·t) / 256⌋; the packing
    // saturation clamps mask + 2a − 255 to 0..255.
    static void soft_wipe(uint8_t* d, const uint8_t* o, const uint8_t* f, const uint8_t* m, int a,
                          int count) {
        const reg shift = V::set16(2 * a - 255), whole = V::set16(256);
        int i = 0;
        for (; i + bytes <= count; i += bytes) {
            const reg mv = load(m + i);
            const reg t =
                V::narrow(V::add16(V::widen_low(mv), shift), V::add16(V::widen_high(mv), shift));
            const reg t_low = V::widen_low(t), t_high = V::widen_high(t);
            store(d + i, weigh(load(o + i), load(f + i), V::sub16(whole, t_low),
                               V::sub16(whole, t_high), t_low, t_high));
        }
        for (; i < count; ++i) d[i] = pixel_math::soft_wipe_byte(o[i], f[i], m[i], a);
    }

    static void filter(uint8_t* p, int count, uint32_t add, uint32_t sub) {
        const reg plus = V::set32(add), minus = V::set32(sub);
        int i = 0;
        for (; i + bytes <= count; i += bytes)
            store(p + i, V::subs_u8(V::adds_u8(load(p + i), plus), minus));
        for (; i < count; ++i) p[i] = pixel_math::filter_byte(p[i], add, sub, i);
    }
};

}  // namespace
