/*
 * Holds the scalar, SSE2 and AVX2 row functions to the model, bit for bit. Each parameterised test
 * runs once per named set, and SetUp fetches the set or skips the test. A test gives two buffers
 * the same destination pixels, runs the set under test on one and the model on the other with the
 * same source, and compares them, often beyond the end of the row. The inputs either sweep a whole
 * range of values or come from a repeatable generator. A separate test checks which set is chosen
 * as the active one.
 */
#include "image/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/image/pixel_model.h"

namespace {

// Rows start on a 64-byte boundary like image stores, so that an offset decides the pairing.
class aligned_pixels {
public:
    // The 16 spare elements cover the at most 15 skipped to reach the boundary. The vector starts
    // out zeroed, so pixels a test never fills are equal in both buffers.
    explicit aligned_pixels(size_t count) : storage_(count + 16) {
        const auto address = reinterpret_cast<uintptr_t>(storage_.data());
        base_ = storage_.data() + ((64 - address % 64) % 64) / 4;
    }
    uint32_t* data() { return base_; }
    uint32_t& operator[](size_t i) { return base_[i]; }

private:
    std::vector<uint32_t> storage_;
    // Points into storage_, so the vector must not be resized after construction.
    uint32_t* base_;
};

// Deterministic pixels: long runs of alpha 0 and 255 as in real sprites, partials between.
struct pixel_source {
    uint32_t state;
    // The arithmetic wraps at 32 bits, so a given starting state gives the same sequence on every
    // run.
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state;
    }
    uint32_t sprite_pixel() {
        const uint32_t r = next();
        const uint32_t colour = next() >> 8;
        // Two high bits choose the kind, while the alpha of the third kind comes from the low byte
        // of the same draw.
        switch ((r >> 28) % 4) {
            case 0:
                return colour;  // transparent, colour kept
            case 1:
                return colour | 0xFF000000u;  // opaque
            case 2:
                return colour | (r & 0xFF) << 24;  // any alpha
            default:
                return last_;  // repeat: makes runs
        }
    }
    // Hands out the same pixel 1 to 9 times before drawing another. last_ still holds the old
    // pixel while sprite_pixel runs, so its repeat case extends the previous run.
    uint32_t sprite_run_pixel() {
        if (run_ == 0) {
            run_ = 1 + int(next() % 9);
            last_ = sprite_pixel();
        }
        --run_;
        return last_;
    }
    uint32_t last_ = 0;
    int run_ = 0;
};

// A null result means the set cannot be used here, and the fixture turns it into a skip. An
// unknown name gives null too, so it would be skipped rather than failed.
const pixel_row_set* implementation_named(const std::string& name) {
    if (name == "scalar") return &scalar_pixel_rows();
    if (name == "sse2") return sse2_pixel_rows();
    if (name == "avx2") return avx2_pixel_rows();
    return nullptr;
}

class PixelRows : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        rows_ = implementation_named(GetParam());
        // A skip in SetUp keeps the test body from running, so the bodies can use rows_ without a
        // null check.
        if (!rows_) GTEST_SKIP() << GetParam() << " is not available on this processor or build";
        std::printf("row functions under test: %s\n", rows_->name);
    }
    const pixel_row_set* rows_ = nullptr;
};

// The assertion returns only from this helper, at the first differing pixel. A caller that wants
// to stop must look for the failure itself.
void expect_rows_equal(const uint32_t* got, const uint32_t* want, int count,
                       const std::string& what) {
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(got[i], want[i])
            << what << " pixel " << i << std::hex << " got 0x" << got[i] << " want 0x" << want[i];
}

// The 65536 pixels hold every pairing of destination and source byte, repeated for all 256 alphas.
// All pixels of a pass share one alpha, so 0 and 255 exercise the skip and copy shortcuts and the
// others the mixing.
TEST_P(PixelRows, BlendFullMixesEveryDestinationSourceAndWeight) {
    // Pixel k carries d = k & 255 in its four bytes under source colour s = k >> 8 at alpha w.
    aligned_pixels got(65536), want(65536), src(65536);
    for (int w = 0; w < 256; ++w) {
        for (int k = 0; k < 65536; ++k) {
            got[k] = want[k] = uint32_t(k & 255) * 0x01010101u;
            src[k] = uint32_t(w) << 24 | uint32_t(k >> 8) * 0x010101u;
        }
        rows_->blend_row_full(got.data(), src.data(), 65536);
        model::blend_row_full(want.data(), src.data(), 65536);
        expect_rows_equal(got.data(), want.data(), 65536, "weight " + std::to_string(w));
    }
}

TEST_P(PixelRows, CopyMixesEveryDestinationSourceAndOpacity) {
    aligned_pixels got(65536), want(65536), src(65536);
    // The range runs one past each end, since -1 must act like 0 and 256 like 255.
    for (int op = -1; op <= 256; ++op) {
        for (int k = 0; k < 65536; ++k) {
            got[k] = want[k] = uint32_t(k & 255) * 0x01010101u;
            src[k] = uint32_t(k >> 8) * 0x01010101u;
        }
        // The row is one pixel shorter than the buffers, yet all 65536 are compared, so a write
        // past an odd end is caught.
        rows_->copy_row(got.data(), src.data(), 65535, op);
        model::copy_row(want.data(), src.data(), 65535, op);
        expect_rows_equal(got.data(), want.data(), 65536, "opacity " + std::to_string(op));
    }
}

// Every alpha at every opacity, as pairs (equal alphas, then neighbours differing) and singly.
template <class Row, class Model>
void every_alpha_and_opacity(Row row, Model reference, const std::string& name) {
    const uint32_t colours[] = {0xFFFFFF, 0x123456, 0x000000, 0x80FF01};
    aligned_pixels got(520), want(520), src(520);
    for (int op = -1; op <= 256; ++op) {
        for (uint32_t colour : colours) {
            // With offset 0 the pairs hold equal alphas, as k / 2 is the same for both. With
            // offset 1 the destination starts off an 8-byte boundary, so when blend_row takes
            // pixel 0 singly, its pairs straddle two alphas, such as 0 with 1.
            for (int offset : {0, 1}) {
                for (int k = 0; k < 512; ++k) {
                    src[k] = uint32_t(k / 2) << 24 | colour;
                    // The destination alpha cycles through 0x00, 0x5A and 0xB4. Adding k changes
                    // only the lower bytes, as it never carries far enough to reach the alpha.
                    got[k + offset] = want[k + offset] =
                        0x5A000000u * uint32_t(k % 3) + 0x00C08040u + uint32_t(k);
                }
                row(got.data() + offset, src.data(), 512, op);
                reference(want.data() + offset, src.data(), 512, op);
                // Compares past the 512 pixels drawn, so a stray write just after the row, or
                // before it at offset 1, shows up.
                expect_rows_equal(got.data(), want.data(), 514,
                                  name + " pairs op " + std::to_string(op));
            }
            for (int a = 0; a < 256; ++a) {
                // Neither count is long enough for the pair loop of blend_row, so both use the
                // single rule. For composite_row at full opacity, a count of 2 is already a pair.
                for (int count : {1, 2}) {
                    for (int k = 0; k < count; ++k) {
                        src[k] = uint32_t(a) << 24 | colour;
                        // The two destination pixels differ only in alpha, 0x7F and 0xFF.
                        got[k] = want[k] = 0x7F336699u + uint32_t(k) * 0x80000000u;
                    }
                    row(got.data(), src.data(), count, op);
                    reference(want.data(), src.data(), count, op);
                    expect_rows_equal(
                        got.data(), want.data(), count,
                        name + " single a " + std::to_string(a) + " op " + std::to_string(op));
                }
            }
        }
    }
}

TEST_P(PixelRows, BlendEveryAlphaAtEveryOpacity) {
    every_alpha_and_opacity(rows_->blend_row, model::blend_row, "blend_row");
}

TEST_P(PixelRows, CompositeEveryAlphaAtEveryOpacity) {
    every_alpha_and_opacity(rows_->composite_row, model::composite_row, "composite_row");
}

TEST_P(PixelRows, CompositeEverySourceAndDestinationAlpha) {
    // Pixel k: destination alpha k & 255, source alpha k >> 8, so each pair shares its source
    // alpha and both shortcuts occur; the odd count leaves one single at the end.
    aligned_pixels got(65536), want(65536), src(65536), one_got(1), one_want(1);
    // 255 takes the full-opacity path with its pairs; the other three scale the source alpha and
    // use the tables for each pixel.
    for (int op : {255, 254, 128, 1}) {
        for (int k = 0; k < 65536; ++k) {
            got[k] = want[k] = uint32_t(k & 255) << 24 | 0x00A05010u;
            src[k] = uint32_t(k >> 8) << 24 | 0x0010F0E0u;
        }
        rows_->composite_row(got.data(), src.data(), 65535, op);
        model::composite_row(want.data(), src.data(), 65535, op);
        expect_rows_equal(got.data(), want.data(), 65536, "pairs op " + std::to_string(op));
        // Repeats all 65536 alpha combinations as rows of one pixel, because at full opacity the
        // pair rule and the single rule can give different alphas.
        for (int k = 0; k < 65536; ++k) {
            one_got[0] = one_want[0] = uint32_t(k & 255) << 24 | 0x00A05010u;
            rows_->composite_row(one_got.data(), src.data() + k, 1, op);
            model::composite_row(one_want.data(), src.data() + k, 1, op);
            ASSERT_EQ(one_got[0], one_want[0])
                << "single op " << op << " dest " << (k & 255) << " src " << (k >> 8);
        }
    }
}

// Layouts that shortcuts could get wrong: whole groups over one destination alpha (0 and 255
// among them) under every source alpha, and clear and opaque sources mixed within a group
// over every destination alpha.
TEST_P(PixelRows, CompositeGroupsOverClearAndOpaqueAlphas) {
    struct Layout {
        const char* name;
        // Plain function pointers are enough because the lambdas capture nothing.
        uint32_t (*dest_alpha)(uint32_t k);
        uint32_t (*source_alpha)(uint32_t k);
    };
    // The first layout keeps one destination alpha for 256 pixels while the source alpha runs from
    // 0 to 255. The second takes the top bit of a wrapping product, so k = 0 to 6 gives 0, 255, 0,
    // 255, 0, 0, 255, and clear and opaque sources fall together irregularly.
    const Layout layouts[] = {
        {"destination alpha in runs", [](uint32_t k) { return k >> 8; },
         [](uint32_t k) { return k & 255; }},
        {"clear and opaque sources mixed", [](uint32_t k) { return k & 255; },
         [](uint32_t k) { return (k * 2654435761u) >> 31 ? 255u : 0u; }},
    };
    aligned_pixels got(65536), want(65536), src(65536);
    for (const Layout& layout : layouts) {
        for (int op : {255, 254, 128, 1}) {
            for (uint32_t k = 0; k < 65536; ++k) {
                got[k] = want[k] = layout.dest_alpha(k) << 24 | 0x00A05010u;
                src[k] = layout.source_alpha(k) << 24 | 0x0010F0E0u;
            }
            rows_->composite_row(got.data(), src.data(), 65535, op);
            model::composite_row(want.data(), src.data(), 65535, op);
            expect_rows_equal(got.data(), want.data(), 65536,
                              std::string(layout.name) + " op " + std::to_string(op));
        }
    }
}

TEST_P(PixelRows, BlendFillEveryDestinationColourAndAlpha) {
    aligned_pixels got(256), want(256);
    // Covers both limits from outside: 0 and below must leave the row alone, while 256 and 257
    // must store the colour whole.
    for (int alpha = -1; alpha <= 257; ++alpha) {
        for (uint32_t c = 0; c < 256; ++c) {
            // If the colour's alpha byte were used where the alpha argument belongs, or the
            // reverse, the results would differ.
            const uint32_t colour = c * 0x01010101u ^ 0x5A000000u;  // its own alpha byte differs
            for (int d = 0; d < 256; ++d) got[d] = want[d] = uint32_t(d) * 0x01010101u;
            rows_->blend_fill_row(got.data(), colour, 256, alpha);
            model::blend_fill_row(want.data(), colour, 256, alpha);
            expect_rows_equal(got.data(), want.data(), 256,
                              "alpha " + std::to_string(alpha) + " colour " + std::to_string(c));
        }
    }
}

// Every length and alignment: heads, pairs and tails fall differently, and nothing outside
// the row is touched.
TEST_P(PixelRows, EveryLengthAndOffsetLeavesGuardsUntouched) {
    constexpr uint32_t guard = 0xDEADBEEFu;
    struct Operation {
        std::string name;
        // Both callables take the same arguments, so one loop can drive them all. The fills have
        // no source row and take their colour from s[0].
        std::function<void(uint32_t*, const uint32_t*, int)> row, reference;
    };
    // The lambdas keep this reference, which stays valid because they are called only within this
    // test.
    const pixel_row_set& r = *rows_;
    std::vector<Operation> operations;
    for (int op : {255, 200, 128, 1}) {
        const std::string o = " op " + std::to_string(op);
        operations.push_back(
            {"copy_row" + o,
             [&r, op](uint32_t* d, const uint32_t* s, int n) { r.copy_row(d, s, n, op); },
             [op](uint32_t* d, const uint32_t* s, int n) { model::copy_row(d, s, n, op); }});
        operations.push_back(
            {"blend_row" + o,
             [&r, op](uint32_t* d, const uint32_t* s, int n) { r.blend_row(d, s, n, op); },
             [op](uint32_t* d, const uint32_t* s, int n) { model::blend_row(d, s, n, op); }});
        operations.push_back(
            {"composite_row" + o,
             [&r, op](uint32_t* d, const uint32_t* s, int n) { r.composite_row(d, s, n, op); },
             [op](uint32_t* d, const uint32_t* s, int n) { model::composite_row(d, s, n, op); }});
    }
    operations.push_back(
        {"blend_row_full",
         [&r](uint32_t* d, const uint32_t* s, int n) { r.blend_row_full(d, s, n); },
         [](uint32_t* d, const uint32_t* s, int n) { model::blend_row_full(d, s, n); }});
    operations.push_back(
        {"composite_row_full",
         [&r](uint32_t* d, const uint32_t* s, int n) { r.composite_row_full(d, s, n); },
         [](uint32_t* d, const uint32_t* s, int n) { model::composite_row_full(d, s, n); }});
    for (int alpha : {256, 255, 100, 1}) {
        const std::string a = " alpha " + std::to_string(alpha);
        operations.push_back(
            {"fill_row", [&r](uint32_t* d, const uint32_t* s, int n) { r.fill_row(d, s[0], n); },
             [](uint32_t* d, const uint32_t* s, int n) { model::fill_row(d, s[0], n); }});
        operations.push_back({"blend_fill_row" + a,
                              [&r, alpha](uint32_t* d, const uint32_t* s, int n) {
                                  r.blend_fill_row(d, s[0], n, alpha);
                              },
                              [alpha](uint32_t* d, const uint32_t* s, int n) {
                                  model::blend_fill_row(d, s[0], n, alpha);
                              }});
    }

    aligned_pixels got(100), want(100), src(100);
    pixel_source pixels{12345};
    for (const Operation& operation : operations) {
        for (int length = 0; length <= 70; ++length) {
            // Sixteen pixels are 64 bytes, so the start takes every pixel position within an
            // aligned 64-byte block; the four source offsets cover 16 bytes independently.
            for (int dest_offset = 0; dest_offset < 16; ++dest_offset) {
                for (int src_offset = 0; src_offset < 4; ++src_offset) {
                    for (int k = 0; k < 100; ++k) {
                        src[k] = pixels.sprite_run_pixel();
                        // The whole buffer is guard first and the row is then written over it. The
                        // furthest row ends at 15 + 70 = 85, so guards remain after it in the 100
                        // pixels.
                        got[k] = want[k] = guard;
                    }
                    for (int k = 0; k < length; ++k)
                        got[dest_offset + k] = want[dest_offset + k] = pixels.sprite_run_pixel();
                    operation.row(got.data() + dest_offset, src.data() + src_offset, length);
                    operation.reference(want.data() + dest_offset, src.data() + src_offset, length);
                    expect_rows_equal(got.data(), want.data(), 100,
                                      operation.name + " length " + std::to_string(length) +
                                          " at " + std::to_string(dest_offset) + "/" +
                                          std::to_string(src_offset));
                    // Stops at the first mismatch, because the helper's assertion does not end
                    // this test and every later combination would still run.
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

TEST_P(PixelRows, SumPixelsAddsEveryChannel) {
    aligned_pixels pixels(100);
    pixel_source source{777};
    for (int k = 0; k < 100; ++k) pixels[k] = source.next();
    for (int length = 0; length <= 70; ++length) {
        for (int offset = 0; offset < 16; ++offset) {
            // Starting from nonzero totals shows that the function adds to what is there instead
            // of overwriting it.
            uint64_t got[4] = {1, 2, 3, 4}, want[4] = {1, 2, 3, 4};
            rows_->sum_pixels(pixels.data() + offset, length, got);
            for (int i = 0; i < length; ++i)
                for (int c = 0; c < 4; ++c)
                    want[c] += model::byte_of(pixels[size_t(offset + i)], c);
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(got[c], want[c])
                    << "length " << length << " at " << offset << " channel " << c;
        }
    }
    // Long enough that 32-bit partial sums of 255s would wrap if they were never flushed.
    const int long_run = (1 << 24) + 37;
    std::vector<uint32_t> white(size_t(long_run), 0xFFFFFFFFu);
    uint64_t sums[4] = {0, 0, 0, 0};
    rows_->sum_pixels(white.data(), long_run, sums);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(sums[c], uint64_t(long_run) * 255) << c;
}

// The parameter becomes part of the test name, so a new set needs a name made of letters, digits
// or underscores, and a matching branch in implementation_named.
INSTANTIATE_TEST_SUITE_P(Implementations, PixelRows, ::testing::Values("scalar", "sse2", "avx2"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// Compares addresses, not contents: the active set must be the very object its getter returns.
// AVX2 is preferred, then SSE2, and scalar is the fallback that needs no null check.
TEST(PixelRowsDispatch, ActiveSetIsTheBestAvailable) {
    const pixel_row_set* best = avx2_pixel_rows();
    if (!best) best = sse2_pixel_rows();
    if (!best) best = &scalar_pixel_rows();
    EXPECT_EQ(&active_pixel_rows(), best);
    std::printf("active row functions: %s\n", active_pixel_rows().name);
}

}  // namespace
