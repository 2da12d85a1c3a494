/*
 * Exercises the limit of 2^30 bytes, at four bytes per pixel, that decoded images may take. A
 * decode_budget object makes its allowance current for as long as it lives, and
 * charge_decoded_pixels draws on it without being handed it. The tests cover single stores,
 * several stores on one budget, nested budgets and none at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "image/decode_budget.h"
#include "tests/support/log_capture.h"

namespace {

// Not a mere query: a call that returns true has used up part of the open budget, so the order of
// calls matters.
bool fits(int64_t width, int64_t height) {
    try {
        charge_decoded_pixels(width, height);
        return true;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "image too large");
        return false;
    }
}

TEST(DecodeBudget, OneStoreAgainstOneGibibyte) {
    test::LogCapture log;
    struct Case {
        int64_t width, height;
        bool fits;
    };
    // Four times INT_MAX squared is 2^64 - 2^34 + 4. Wrapped to a signed 64-bit number that is
    // negative and would pass a simple comparison with the limit.
    const Case cases[] = {
        {16384, 16384, true},  // exactly 2^30 bytes
        {16384, 16385, false},
        {int64_t(INT_MAX) + 1, 1, false},
        {1, int64_t(INT_MAX) + 1, false},
        {INT_MAX, INT_MAX, false},  // four times the product passes 2^63
        {1802632854, 1910308974, false},
        {0, 100, true},   // Image::Create ignores it
        {-1, 100, true},  // Image::Create refuses it itself
    };
    for (const Case& c : cases) {
        decode_budget budget;
        EXPECT_EQ(fits(c.width, c.height), c.fits) << c.width << " x " << c.height;
    }
}

TEST(DecodeBudget, StoresOfOneFileShareTheBudget) {
    test::LogCapture log;
    decode_budget budget;
    EXPECT_TRUE(fits(16384, 8192));
    EXPECT_TRUE(fits(16384, 8191));
    // The two stores leave 65536 bytes, one row of 16384 pixels. Two rows are refused, and the
    // refusal costs nothing: the single row still fits later.
    EXPECT_FALSE(fits(16384, 2));
    {
        // A nested budget is fresh, and the outer one is what is left afterwards.
        decode_budget inner;
        EXPECT_TRUE(fits(16384, 16384));
    }
    EXPECT_TRUE(fits(16384, 1));
    EXPECT_FALSE(fits(1, 1));
}

TEST(DecodeBudget, WithoutAnOpenBudgetEachStoreStandsAlone) {
    test::LogCapture log;
    EXPECT_TRUE(fits(16384, 16384));
    EXPECT_TRUE(fits(16384, 16384));
    EXPECT_FALSE(fits(16384, 16385));
}

}  // namespace
