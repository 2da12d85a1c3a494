// The transition mixes and the layer filter: the scalar rows against the byte rules written out
// here, and every vector set against the scalar rows, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "image/pixel_rows.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A set that is not available comes back as null and is left out. With neither present the list is
// empty, and the tests then check at most the scalar rows against the written rules.
std::vector<const pixel_row_set*> vector_sets() {
    std::vector<const pixel_row_set*> sets;
    for (const pixel_row_set* set : {sse2_pixel_rows(), avx2_pixel_rows()})
        if (set) sets.push_back(set);
    return sets;
}

// Every (old, fresh) pair once: byte i holds old i & 255 and fresh i >> 8.
struct AllPairs {
    Bytes old = Bytes(65536), fresh = Bytes(65536);
    AllPairs() {
        for (int i = 0; i < 65536; ++i) old[i] = uint8_t(i), fresh[i] = uint8_t(i >> 8);
    }
};

TEST(TransitionMixes, CrossFadeOverEveryOldNewAndProgress) {
    const AllPairs pairs;
    const pixel_row_set& scalar = scalar_pixel_rows();
    Bytes expected(65536), got(65536);
    for (int a = 0; a < 256; ++a) {
        // The weights add up to 255 but the shift divides by 256, so neither end of the fade is
        // exact: with old and fresh both 255, every progress gives 65025 >> 8 = 254. A vector row
        // has to reproduce that loss and not round it away.
        scalar.crossfade_bytes(expected.data(), pairs.old.data(), pairs.fresh.data(), a, 65536);
        for (int i = 0; i < 65536; ++i)
            ASSERT_EQ(expected[i], (pairs.old[i] * (255 - a) + pairs.fresh[i] * a) >> 8) << a;
        for (const pixel_row_set* set : vector_sets()) {
            set->crossfade_bytes(got.data(), pairs.old.data(), pairs.fresh.data(), a, 65536);
            ASSERT_EQ(got, expected) << set->name << " a " << a;
        }
    }
}

// Masks and progress in full, over a spread of (old, fresh) pairs.
template <class Rule, class Row>
void check_masked(Rule rule, Row row) {
    const AllPairs pairs;
    const int count = 256 * 32;
    Bytes mask(count), old(count), fresh(count), expected(count), got(count);
    // Each mask value fills 32 bytes in a row, so its 32 places meet 32 different pixel pairs.
    for (int i = 0; i < count; ++i) {
        mask[i] = uint8_t(i >> 5);
        // The stride is odd, so the 8192 steps land on 8192 different pairs out of the 65536. Step
        // 1 is pair 0x0805: old 5, fresh 8.
        const int pair = (i * 2053) & 0xFFFF;
        old[i] = pairs.old[pair];
        fresh[i] = pairs.fresh[pair];
    }
    for (int a = 0; a < 256; ++a) {
        // The scalar row is held against the rule first. Only then does its output serve as the
        // expected result for the vector sets.
        row(scalar_pixel_rows(), expected.data(), old.data(), fresh.data(), mask.data(), a, count);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(expected[i], rule(old[i], fresh[i], mask[i], a))
                << "a " << a << " mask " << int(mask[i]);
        for (const pixel_row_set* set : vector_sets()) {
            row(*set, got.data(), old.data(), fresh.data(), mask.data(), a, count);
            ASSERT_EQ(got, expected) << set->name << " a " << a;
        }
    }
}

TEST(TransitionMixes, MaskWipeOverEveryMaskAndProgress) {
    // A hard switch with no blending, brightest mask first. At progress 0 only mask 255 shows the
    // fresh byte, at 55 masks from 200 up, and at 255 all of them.
    check_masked([](int old, int fresh, int mask, int a) { return mask + a >= 255 ? fresh : old; },
                 [](const pixel_row_set& set, auto... args) { set.wipe_bytes(args...); });
}

TEST(TransitionMixes, SoftWipeOverEveryMaskAndProgress) {
    check_masked(
        [](int old, int fresh, int mask, int a) {
            // Progress counts double, so the blend weight of each mask value climbs over half of
            // the run. Mask 128 at progress 100 gives 128 + 200 − 255 = 73. At progress 0 every
            // weight is 0, at 255 every weight is 255.
            const int t = std::clamp(mask + 2 * a - 255, 0, 255);
            const int signed_form = old + (((fresh - old) * t) >> 8);
            // Both forms agree because the shift rounds down for negative values too. Old 10,
            // fresh 5 and weight 100 give 10 + (−500 >> 8) = 8, and 2060 >> 8 is 8 as well;
            // rounding towards zero would give 9.
            EXPECT_EQ(signed_form, (old * (256 - t) + fresh * t) >> 8);
            return signed_form;
        },
        [](const pixel_row_set& set, auto... args) { set.soft_wipe_bytes(args...); });
}

TEST(TransitionMixes, FilterRowsAgreeOnEveryLength) {
    // A fixed seed gives the same bytes and filters on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const pixel_row_set* set : vector_sets()) {
        // Starts with an empty row, goes up by one as far as 7, then by growing steps. Many counts
        // are no multiple of 4, so the four-byte filter pattern also has to break off inside a
        // pixel.
        for (int count = 0; count < 200; count += 1 + count / 7) {
            const uint32_t add = random(), sub = random();
            Bytes expected(count);
            for (uint8_t& byte : expected) byte = uint8_t(random());
            // The filter works in place, so the copy has to be taken before the scalar row
            // overwrites the input.
            Bytes got = expected;
            scalar_pixel_rows().filter_bytes(expected.data(), count, add, sub);
            set->filter_bytes(got.data(), count, add, sub);
            ASSERT_EQ(got, expected) << set->name << " count " << count;
        }
    }
}

TEST(TransitionMixes, TailsOutsideWholeRegistersFollowTheRules) {
    std::mt19937 random(11);
    for (const pixel_row_set* set : vector_sets()) {
        // None of these is a multiple of 16, so every vector set is left with a tail. Most stand
        // one byte to either side of a register boundary: 15 and 17, 31 and 33.
        for (int count : {1, 15, 17, 31, 33, 47, 100}) {
            Bytes old(count), fresh(count), mask(count), expected(count), got(count);
            for (int i = 0; i < count; ++i)
                old[i] = uint8_t(random()), fresh[i] = uint8_t(random()),
                mask[i] = uint8_t(random());
            const int a = int(random() % 256);
            scalar_pixel_rows().crossfade_bytes(expected.data(), old.data(), fresh.data(), a,
                                                count);
            set->crossfade_bytes(got.data(), old.data(), fresh.data(), a, count);
            EXPECT_EQ(got, expected) << set->name << count;
            scalar_pixel_rows().wipe_bytes(expected.data(), old.data(), fresh.data(), mask.data(),
                                           a, count);
            set->wipe_bytes(got.data(), old.data(), fresh.data(), mask.data(), a, count);
            EXPECT_EQ(got, expected) << set->name << count;
            scalar_pixel_rows().soft_wipe_bytes(expected.data(), old.data(), fresh.data(),
                                                mask.data(), a, count);
            set->soft_wipe_bytes(got.data(), old.data(), fresh.data(), mask.data(), a, count);
            EXPECT_EQ(got, expected) << set->name << count;
        }
    }
}

}  // namespace
