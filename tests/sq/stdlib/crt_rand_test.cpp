/*
 * Pins the generator to known outputs for two seeds and then to its output range; the state sits
 * behind the free functions, so each crt_srand call restarts the sequence that the following draws
 * depend on.
 */
#include "sq/stdlib/crt_rand.h"

#include <gtest/gtest.h>

namespace {

// state := state * 214013 + 2531011 (mod 2^32), output (state >> 16) & 0x7FFF, worked by hand:
// seed 1 -> 2745024 -> 41; seed 42 -> 11520457 -> 175.
TEST(CrtRand, ReproducesTheOriginalSequences) {
    sqstd::crt_srand(1);
    EXPECT_EQ(sqstd::crt_rand(), 41);
    EXPECT_EQ(sqstd::crt_rand(), 18467);
    EXPECT_EQ(sqstd::crt_rand(), 6334);
    sqstd::crt_srand(42);
    EXPECT_EQ(sqstd::crt_rand(), 175);
    EXPECT_EQ(sqstd::crt_rand(), 400);
    EXPECT_EQ(sqstd::crt_rand(), 17869);
    // The largest seed makes the very first multiplication wrap modulo 2^32.
    sqstd::crt_srand(uint32_t(-1));
    for (int k = 0; k < 1000; ++k) {
        int32_t r = sqstd::crt_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, sqstd::crt_rand_max);
    }
}

}  // namespace
