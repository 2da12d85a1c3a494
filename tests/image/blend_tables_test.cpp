/*
 * Checks the two precomputed 65536-byte blending tables by a checksum over all their bytes, a
 * comparison with a model, chosen samples and closed formulas. In both tables the source alpha
 * picks a row of 256 and the destination alpha the entry in it. The two lookup helpers hold that
 * layout for the tests that work in alpha pairs.
 */
#include "image/blend_tables.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/image/pixel_model.h"

namespace {

// Plain reflected CRC-32 (polynomial 0xEDB88320), as zlib's crc32 computes it.
uint32_t crc32_of(const uint8_t* bytes, size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // 0 minus the low bit is either zero or all ones, so the polynomial is mixed in only when
        // the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

uint8_t weight(int dest_alpha, int source_alpha) {
    return BlendWeightTable[256 * source_alpha + dest_alpha];
}
uint8_t alpha(int dest_alpha, int source_alpha) {
    return BlendAlphaTable[256 * source_alpha + dest_alpha];
}

TEST(BlendTables, Crc32MatchesTheIndependentDerivation) {
    // Derived separately in Python from the float rule (struct rounding to float32).
    EXPECT_EQ(crc32_of(BlendWeightTable, 65536), 0xd7a9ad3eu);
    EXPECT_EQ(crc32_of(BlendAlphaTable, 65536), 0x97c1190au);
}

TEST(BlendTables, EqualTheLiteralModel) {
    const model::tables& t = model::the_tables();
    for (int k = 0; k < 65536; ++k) {
        ASSERT_EQ(BlendWeightTable[k], t.weight[k]) << "dest " << (k & 255) << " src " << (k >> 8);
        ASSERT_EQ(BlendAlphaTable[k], t.alpha[k]) << "dest " << (k & 255) << " src " << (k >> 8);
    }
}

TEST(BlendTables, SamplesFromTheRules) {
    struct Case {
        int dest_alpha, source_alpha, weight, alpha;
    };
    // For 128 on 128 the weight is 65025*128/48896 = 170.2, cut to 170, while the alpha
    // 128+128-16384/255 = 191.75 rounds up to 192.
    const Case cases[] = {{255, 128, 128, 255}, {128, 128, 170, 192}, {0, 77, 255, 77},
                          {64, 0, 0, 64},       {1, 1, 127, 2},       {200, 100, 115, 222}};
    for (const Case& c : cases) {
        EXPECT_EQ(weight(c.dest_alpha, c.source_alpha), c.weight)
            << c.dest_alpha << "," << c.source_alpha;
        EXPECT_EQ(alpha(c.dest_alpha, c.source_alpha), c.alpha)
            << c.dest_alpha << "," << c.source_alpha;
    }
}

TEST(BlendTables, ExactlySevenWeightsFallOneBelowTheIntegerQuotient) {
    int below = 0;
    for (int j = 0; j < 256; ++j) {
        // Starts at 1 because two zero alphas would make the divisor 0.
        for (int i = 1; i < 256; ++i) {
            const int exact = 65025 * j / (255 * j + 255 * i - i * j);
            const int entry = weight(i, j);
            if (entry == exact) continue;
            EXPECT_EQ(entry, exact - 1) << i << "," << j;
            ++below;
        }
    }
    EXPECT_EQ(below, 7);
    // The quotient here is exactly 1950750/11475 = 170, yet the entry is 169, so plain integer
    // arithmetic cannot regenerate the table.
    EXPECT_EQ(weight(17, 30), 169);
}

TEST(BlendTables, OpaqueDestinationWeighsBySourceAlphaTransparentOneBy255) {
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(weight(255, j), j) << j;
        EXPECT_EQ(weight(0, j), 255) << j;
    }
}

}  // namespace
