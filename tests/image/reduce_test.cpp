/*
 * Checks ReduceImage, which scales a four-byte-per-pixel source into a destination whose size is
 * already set. Each test creates both images, runs the reduction and compares colours with
 * hand-worked values or with reduced_by_model, a slow reference in 64-bit arithmetic. The source
 * alpha is varied in several tests because it must neither weigh the colours nor reach the result,
 * which is opaque. The last test covers the refused cases, where the call returns false and the
 * destination keeps its contents.
 */
#include "image/reduce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "image/image.h"

namespace {

using bgr = std::array<int, 3>;

// Drops alpha and returns blue, green, red in memory order, so expected values are written in that
// order too.
bgr colour_at(const Image& image, int x, int y) {
    const uint8_t* p = image.PixelAt(x, y);
    return {p[0], p[1], p[2]};
}

// The fill is 0xAARRGGBB: 0x00332211 reads back through colour_at as {0x11, 0x22, 0x33}.
Image image_of(int w, int h, uint32_t fill) {
    Image image;
    image.Create(4, w, h);
    image.FillSolid(fill);
    return image;
}

void set_pixel(Image& image, int x, int y, int b, int g, int r, int a) {
    uint8_t* p = image.PixelAt(x, y);
    p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r), p[3] = uint8_t(a);
}

void expect_opaque(const Image& image) {
    // The fatal assertion leaves only this helper, so a bad image reports one pixel and the
    // calling test goes on.
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            ASSERT_EQ(image.PixelAt(x, y)[3], 255) << x << "," << y;
}

// Source pixel values chosen so that block sums are easy to check by hand.
int pattern(int x, int y, int channel) { return (x * 7 + y * 13 + channel * 61) % 256; }

TEST(Reduction, EqualBlocksGiveTheirMeans) {
    struct Case {
        int w, h, W, H;
    };
    const Case cases[] = {{4, 4, 2, 2}, {1280, 720, 160, 90}};
    for (const Case& c : cases) {
        Image src;
        src.Create(4, c.w, c.h);
        // Alpha alternates between 0 and 17. The expected means ignore it, so an implementation
        // that weighted colours by alpha would fail here.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                set_pixel(src, x, y, pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2),
                          (x + y) % 2 ? 0 : 17);
        // A non-zero fill makes a destination pixel that was never written stand out.
        Image dst = image_of(c.W, c.H, 0x01020304);
        ASSERT_TRUE(ReduceImage(dst, src));
        const int bw = c.w / c.W, bh = c.h / c.H;
        for (int i = 0; i < c.H; ++i)
            for (int j = 0; j < c.W; ++j) {
                bgr sum{0, 0, 0};
                for (int y = i * bh; y < (i + 1) * bh; ++y)
                    for (int x = j * bw; x < (j + 1) * bw; ++x)
                        for (int k = 0; k < 3; ++k) sum[k] += pattern(x, y, k);
                // The mean is cut down to a whole number, not rounded: a block of four that sums
                // to 7 gives 1.
                const bgr mean{sum[0] / (bw * bh), sum[1] / (bw * bh), sum[2] / (bw * bh)};
                ASSERT_EQ(colour_at(dst, j, i), mean)
                    << c.w << "x" << c.h << " at " << j << "," << i;
            }
        expect_opaque(dst);
    }
}

TEST(Reduction, SameSizeCopiesColourAndMakesItOpaque) {
    Image src;
    src.Create(4, 5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            set_pixel(src, x, y, pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2), x * 50);
    // Equal sizes must reproduce the colours exactly, and alpha 0 in the destination shows that
    // 255 is written and not left over.
    Image dst = image_of(5, 3, 0);
    ASSERT_TRUE(ReduceImage(dst, src));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(colour_at(dst, x, y),
                      (bgr{pattern(x, y, 0), pattern(x, y, 1), pattern(x, y, 2)}))
                << x << "," << y;
    expect_opaque(dst);
}

TEST(Reduction, UnevenSpansUseTheFixedPointWeights) {
    // 3 → 2: column weights 170 and 86 for the first pixel, 340 and 172 for the second:
    // (90·86) / 256 = 30 and (90·340 + 210·172) / 512 = 130.
    Image src = image_of(3, 1, 0);
    set_pixel(src, 0, 0, 0, 0, 0, 0);
    set_pixel(src, 1, 0, 90, 0, 0, 0);
    set_pixel(src, 2, 0, 210, 0, 0, 0);
    Image dst = image_of(2, 1, 0);
    ASSERT_TRUE(ReduceImage(dst, src));
    EXPECT_EQ(colour_at(dst, 0, 0)[0], 30);
    // A true area mean of source columns 1.5 to 3 would be (45 + 210) / 1.5 = 170. The expected
    // 130 follows from the fixed-point weights above, so a change to exact areas would break this
    // check.
    EXPECT_EQ(colour_at(dst, 1, 0)[0], 130);
}

TEST(Reduction, EnlargingTakesNearestWhereNoSourceIsUnder) {
    Image src = image_of(2, 1, 0);
    set_pixel(src, 0, 0, 10, 10, 10, 0);
    set_pixel(src, 1, 0, 200, 200, 200, 0);
    Image dst = image_of(7, 1, 0);
    ASSERT_TRUE(ReduceImage(dst, src));
    // Destination pixels 0 and 4 have an empty source range and take the nearest pixel. Pixel 3
    // has source 0 in its range and stays 10, although its centre, 7 * 2 / 14 = 1, would pick
    // source 1.
    const int expected[] = {10, 10, 10, 10, 200, 200, 200};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(colour_at(dst, x, 0), (bgr{expected[x], expected[x], expected[x]})) << x;

    Image one = image_of(1, 1, 0x00332211);
    Image big = image_of(5, 5, 0);
    ASSERT_TRUE(ReduceImage(big, one));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(colour_at(big, x, y), (bgr{0x11, 0x22, 0x33})) << x << "," << y;
    expect_opaque(big);
}

TEST(Reduction, VeryWideSourceWeighsOnlyTheLastColumn) {
    // 2^24 columns onto one: a source pixel is 0 destination steps wide, so only the range's
    // last column counts; 256·w alone passes 2^31.
    Image src = image_of(16777216, 1, 0xFF102030);
    // The last column differs from the fill, so any weight given to the other columns would shift
    // the result away from 1, 2, 3.
    set_pixel(src, 16777215, 0, 1, 2, 3, 0);
    Image dst = image_of(1, 1, 0);
    ASSERT_TRUE(ReduceImage(dst, src));
    EXPECT_EQ(colour_at(dst, 0, 0), (bgr{1, 2, 3}));
    expect_opaque(dst);
}

// The reduction written out literally: every source pixel of the range with its weight t, in
// 64 bits, and the nearest source pixel where the range is empty.
Image reduced_by_model(const Image& src, int W, int H) {
    const int64_t w = src.Width(), h = src.Height();
    // These are 8-bit fixed-point steps, cut down by the division: c and d are destination steps
    // per source pixel, e and f source steps per destination pixel. For 3 to 2, c is 170 and e is
    // 384.
    const int64_t c = 256 * int64_t(W) / w, d = 256 * int64_t(H) / h;
    const int64_t e = 256 * w / W, f = 256 * h / H;
    auto weight = [](int64_t x, int64_t x0, int64_t x1, int64_t j, int64_t step) -> int64_t {
        // The last column is tested before the first, so a range of a single column takes the
        // last-column weight. Swapping the two tests changes the result.
        if (x == x1) return (j + 1) * 256 - step * x;
        if (x == x0) return step * (x + 1) - 256 * (step * x / 256);
        return step;
    };
    Image out;
    out.Create(4, W, H);
    for (int64_t i = 0; i < H; ++i)
        for (int64_t j = 0; j < W; ++j) {
            // The range includes x1. Adding 128 rounds its end to the nearest column and the clamp
            // keeps it inside the image: for 3 to 2 and j = 0 it is (384 + 128) / 256 - 1 = 1.
            // When enlarging, x1 can fall below x0, which leaves the range empty.
            const int64_t x0 = e * j / 256, x1 = std::min(w - 1, (e * (j + 1) + 128) / 256 - 1);
            const int64_t y0 = f * i / 256, y1 = std::min(h - 1, (f * (i + 1) + 128) / 256 - 1);
            int64_t sum_t = 0, sums[3] = {0, 0, 0};
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t x = x0; x <= x1; ++x) {
                    const int64_t t = weight(x, x0, x1, j, c) * weight(y, y0, y1, i, d);
                    sum_t += t;
                    for (int k = 0; k < 3; ++k) sums[k] += t * src.PixelAt(int(x), int(y))[k];
                }
            uint8_t* p = out.PixelAt(int(j), int(i));
            if (sum_t == 0) {
                // Picks the source pixel under the centre of the destination pixel, (j + 0.5) * w
                // / W, kept in integers by doubling both sides.
                const int64_t xn = std::min(w - 1, (2 * j + 1) * w / (2 * W));
                const int64_t yn = std::min(h - 1, (2 * i + 1) * h / (2 * H));
                for (int k = 0; k < 3; ++k) p[k] = src.PixelAt(int(xn), int(yn))[k];
            } else {
                for (int k = 0; k < 3; ++k) p[k] = uint8_t(sums[k] / sum_t);
            }
            p[3] = 255;
        }
    return out;
}

TEST(Reduction, MatchesTheLiteralFormulaForManySizes) {
    struct Case {
        int w, h, W, H;
    };
    const Case cases[] = {{3, 1, 2, 1},          {7, 5, 3, 2},        {100, 37, 9, 4},
                          {1280, 720, 320, 180}, {1280, 720, 97, 61}, {640, 3, 1, 1},
                          {33, 33, 32, 32},      {5, 4, 12, 9},       {2, 3, 7, 7},
                          {10, 10, 25, 3},       {600, 2, 2, 600},    {300, 1, 1, 1}};
    // A fixed seed gives the same pixels on each run. The unsigned product wraps by definition,
    // and the top byte is taken because the low bits of such a generator repeat quickly.
    uint32_t state = 99;
    for (const Case& c : cases) {
        Image src;
        src.Create(4, c.w, c.h);
        for (unsigned k = 0; k < src.Size(); ++k)
            src.Data()[k] = uint8_t((state = state * 1103515245u + 12345u) >> 24);
        Image dst;
        dst.Create(4, c.W, c.H);
        ASSERT_TRUE(ReduceImage(dst, src));
        const Image want = reduced_by_model(src, c.W, c.H);
        // Whole buffers are compared, alpha included, so the result must match the model bit for
        // bit and not just closely.
        for (unsigned k = 0; k < dst.Size(); ++k)
            ASSERT_EQ(dst.Data()[k], want.Data()[k])
                << c.w << "x" << c.h << " -> " << c.W << "x" << c.H << " byte " << k;
    }
}

TEST(Reduction, RefusesAnythingButFourByteImages) {
    Image colour = image_of(4, 4, 0x11223344);
    Image mask;
    mask.Create(1, 4, 4);
    Image empty;

    Image dst = image_of(2, 2, 0xAABBCCDD);
    EXPECT_FALSE(ReduceImage(dst, mask));
    EXPECT_FALSE(ReduceImage(dst, empty));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(colour_at(dst, x, y), (bgr{0xDD, 0xCC, 0xBB}));

    // With the roles swapped, the one-byte image and the image without data are refused as
    // destinations as well, and both must stay as they were.
    EXPECT_FALSE(ReduceImage(mask, colour));
    for (unsigned i = 0; i < mask.Size(); ++i) EXPECT_EQ(mask.Data()[i], 0);
    EXPECT_FALSE(ReduceImage(empty, colour));
    EXPECT_EQ(empty.Data(), nullptr);
}

}  // namespace
