// Pixel operations on a 1280×720 screen beside pixman doing the same job on the same pixels
// (premultiplied for pixman, as it wants them). Each operation runs with the row functions
// chosen for this processor ("ours"), forced to SSE2 and forced to scalar (for information),
// and against its pixman peer; a goal line per operation and input compares the medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/image/bench_pictures.h"
#include "bench/image/benchmark_groups.h"
#include "image/pixel_ops.h"
#include "image/pixel_rows.h"
#include "image/reduce.h"

namespace bench_image {

namespace {

// Goals are judged on medians, which the library reports only for repeated benchmarks.
constexpr int repetitions = 10;
// At the peer's speed: within 3%, about the spread of medians between runs.
constexpr double at_peer_speed = 1.03;

// What one side does to the screen with one source at one position.
using our_draw = std::function<void(Image& screen, const Sprite& source, int x, int y)>;
using peer_draw = std::function<void(pixman_image_t* screen, pixman_image_t* source, int x, int y)>;

// One job described for both sides. The screen and source formats are shared, so register_ours and
// register_peer build matching pictures from the same entry.
struct operation {
    std::string name;
    bool uses_source_alpha;  // false: the source is opaque colour, handed to pixman as x8r8g8b8
    pixman_format_code_t screen_format;
    our_draw ours;
    peer_draw peer;
};

// Source and mask are read from their own origin; x and y move only the destination.
void peer_composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, pixman_image_t* dst,
                    int x, int y, int w, int h) {
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, x, y, w, h);
}

std::vector<operation> operations() {
    // Static because the draw functions keep raw pointers to these images and run long after this
    // function has returned.
    static const pixman_ptr half = solid_mask(128);
    static const pixman_ptr fill_colour = solid_colour(0x3060C0, 100);
    auto size_of = [](pixman_image_t* image) {
        return std::pair{pixman_image_get_width(image), pixman_image_get_height(image)};
    };
    // Makes a peer that draws the whole source with OVER. A null mask means full strength; the
    // half mask scales the source by 128/255 first. The mask is borrowed, not owned.
    auto over = [size_of](pixman_image_t* mask) {
        return [size_of, mask](pixman_image_t* dst, pixman_image_t* src, int x, int y) {
            const auto [w, h] = size_of(src);
            peer_composite(PIXMAN_OP_OVER, src, mask, dst, x, y, w, h);
        };
    };
    // The screen format decides whether pixman works out a resulting alpha: blit_composite gets
    // a8r8g8b8 for that, while the others use x8r8g8b8, whose top byte pixman ignores.
    return {
        {"blit_blend_full", true, PIXMAN_x8r8g8b8,
         [](Image& d, const Sprite& s, int x, int y) { blit_blend_full(d, x, y, s); },
         over(nullptr)},
        {"blit_blend_128", true, PIXMAN_x8r8g8b8,
         [](Image& d, const Sprite& s, int x, int y) { blit_blend(d, x, y, s, 128); },
         over(half.get())},
        {"blit_composite_255", true, PIXMAN_a8r8g8b8,
         [](Image& d, const Sprite& s, int x, int y) { blit_composite(d, x, y, s, 255); },
         over(nullptr)},
        {"blit_composite_128", true, PIXMAN_a8r8g8b8,
         [](Image& d, const Sprite& s, int x, int y) { blit_composite(d, x, y, s, 128); },
         over(half.get())},
        {"blit_copy_128", false, PIXMAN_x8r8g8b8,
         [](Image& d, const Sprite& s, int x, int y) { blit_copy(d, x, y, s, 128); },
         over(half.get())},
        {"blit_copy_255", false, PIXMAN_x8r8g8b8,
         [](Image& d, const Sprite& s, int x, int y) { blit_copy(d, x, y, s, 255); },
         [size_of](pixman_image_t* dst, pixman_image_t* src, int x, int y) {
             const auto [w, h] = size_of(src);
             // An opaque source at full strength replaces the screen, so the peer is a plain SRC
             // copy without blending.
             peer_composite(PIXMAN_OP_SRC, src, nullptr, dst, x, y, w, h);
         }},
        {"Fill_100", false, PIXMAN_x8r8g8b8,
         [](Image& d, const Sprite&, int, int) { d.Fill(0x3060C0, 100); },
         [](pixman_image_t* dst, pixman_image_t*, int, int) {
             // The solid colour is itself the source and covers the whole screen, so the picture
             // and position passed in are ignored.
             peer_composite(PIXMAN_OP_OVER, fill_colour.get(), nullptr, dst, 0, 0, screen_width,
                            screen_height);
         }},
        {"FillSolid", false, PIXMAN_x8r8g8b8,
         [](Image& d, const Sprite&, int, int) { d.FillSolid(0xFF3060C0); },
         [](pixman_image_t* dst, pixman_image_t*, int, int) {
             // pixman_fill wants the stride in 32-bit words but the getter returns bytes: 5120
             // bytes become 1280 words.
             pixman_fill(pixman_image_get_data(dst), pixman_image_get_stride(dst) / 4, 32, 0, 0,
                         screen_width, screen_height, 0xFF3060C0);
         }},
    };
}

// The text becomes the last part of a benchmark's name, so changing it also changes what
// command-line filters match.
const char* kind_name(source_kind kind) {
    switch (kind) {
        case source_kind::realistic:
            return "realistic";
        case source_kind::all_partial:
            return "partial";
        case source_kind::glyph:
            return "glyph";
    }
    return "";
}

// Glyph sources are drawn at a list of positions, the others once at the origin. A glyph time is
// therefore that of the whole batch, not of one glyph.
std::vector<std::pair<int, int>> positions_for(source_kind kind) {
    return kind == source_kind::glyph ? glyph_positions()
                                      : std::vector<std::pair<int, int>>{{0, 0}};
}

// Swaps the row functions for one benchmark and restores them afterwards.
class forced_rows {
public:
    // A null pointer keeps the set already active, which is how the "ours" runs are made.
    explicit forced_rows(const pixel_row_set* rows) : saved_(active_pixel_rows()) {
        if (rows) set_active_pixel_rows(*rows);
    }
    ~forced_rows() { set_active_pixel_rows(saved_); }
    forced_rows(const forced_rows&) = delete;
    forced_rows& operator=(const forced_rows&) = delete;

private:
    const pixel_row_set& saved_;
};

// Every iteration starts from the same screen, untimed: drawing over and over in one place
// would otherwise drive a screen with alpha towards opaque and change the work measured.
template <class Pixel>
void restore_screen(benchmark::State& state, Pixel* screen, const std::vector<Pixel>& fresh) {
    state.PauseTiming();
    // Pixel is a byte for our image and a 32-bit word for pixman's, hence the scaling. The copy
    // must be as long as the screen.
    std::memcpy(screen, fresh.data(), fresh.size() * sizeof(Pixel));
    state.ResumeTiming();
}

// The lambda runs only after registration is over, so it copies the operation; the row set is held
// by pointer and must still exist then. Pictures are built inside the lambda but before the loop,
// so their cost is not timed.
void register_ours(const std::string& name, const operation& op, source_kind kind,
                   const pixel_row_set* rows) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [op, kind, rows](benchmark::State& state) {
            picture screen = make_screen(op.screen_format);
            const picture source =
                make_source(kind, op.uses_source_alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8);
            const auto at = positions_for(kind);
            // Lives until the lambda returns, so the next benchmark finds the previous set active
            // again.
            forced_rows forced(rows);
            const std::vector<uint8_t> fresh(screen.ours.Data(),
                                             screen.ours.Data() + screen.ours.Size());
            for (auto _ : state) {
                restore_screen(state, screen.ours.Data(), fresh);
                for (const auto& [x, y] : at) op.ours(screen.ours, source.ours, x, y);
                // Makes the compiler treat the drawn pixels as read, so it cannot drop the writes.
                benchmark::ClobberMemory();
            }
        })
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

// Mirrors register_ours so that both sides share the setup, positions and reset. It needs no row
// set, and the reset works on the premultiplied pixels.
void register_peer(const std::string& name, const operation& op, source_kind kind) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [op, kind](benchmark::State& state) {
            picture screen = make_screen(op.screen_format);
            picture source =
                make_source(kind, op.uses_source_alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8);
            const auto at = positions_for(kind);
            const std::vector<uint32_t> fresh = screen.premultiplied;
            for (auto _ : state) {
                restore_screen(state, screen.premultiplied.data(), fresh);
                for (const auto& [x, y] : at) op.peer(screen.peer.get(), source.peer.get(), x, y);
                benchmark::ClobberMemory();
            }
        })
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

// The reduction sums its spans through the row set: shown with the chosen set and with the
// scalar one, without a goal.
void register_reduction(int width, int height) {
    // The cast gives both list elements the same type, without which the loop's list could not be
    // deduced. Null stands for the chosen set, giving names such as ReduceImage/ours/160x90.
    for (const pixel_row_set* rows :
         {static_cast<const pixel_row_set*>(nullptr), &scalar_pixel_rows()}) {
        const std::string name = std::string("ReduceImage/") + (rows ? "scalar" : "ours") + "/" +
                                 std::to_string(width) + "x" + std::to_string(height);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [width, height, rows](benchmark::State& state) {
                                         const picture source = make_source(source_kind::realistic);
                                         Image small;
                                         // Allocated once outside the loop, so only the reduction
                                         // itself is timed.
                                         small.Create(4, width, height);
                                         forced_rows forced(rows);
                                         for (auto _ : state) {
                                             ReduceImage(small, source.ours);
                                             benchmark::ClobberMemory();
                                         }
                                     })
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

void print_source_shares() {
    const picture source = make_source(source_kind::realistic);
    // Pixels are read as 32-bit words with alpha in the top byte. A word of 0x80FF0000 has alpha
    // 128, counts as neither clear nor opaque, and so falls into the partial remainder.
    const auto* p = reinterpret_cast<const uint32_t*>(source.ours.Data());
    const int n = screen_width * screen_height;
    int clear = 0, opaque = 0;
    for (int i = 0; i < n; ++i) {
        clear += (p[i] >> 24) == 0;
        opaque += (p[i] >> 24) == 255;
    }
    std::printf(
        "realistic source: %.1f%% transparent, %.1f%% opaque, %.1f%% partial; active rows: %s\n",
        100.0 * clear / n, 100.0 * opaque / n, 100.0 * (n - clear - opaque) / n,
        active_pixel_rows().name);
}

// Registers the benchmarks and names the goals in one loop, from the same suffix, so the two
// cannot drift apart.
std::vector<goal> register_pixel_benchmarks() {
    std::vector<goal> goals;
    for (const operation& op : operations()) {
        // Tests for a leading "Fill". Fills ignore the source, so their names carry no source
        // kind: ours/Fill_100, but ours/blit_copy_128/realistic.
        const bool fill = op.name.rfind("Fill", 0) == 0;
        std::vector<source_kind> kinds{source_kind::realistic};
        // Only operations that use the source's alpha are run on all three kinds, since the kinds
        // differ in their alpha.
        if (op.uses_source_alpha)
            kinds = {source_kind::realistic, source_kind::all_partial, source_kind::glyph};
        for (source_kind kind : kinds) {
            const std::string suffix = fill ? op.name : op.name + "/" + kind_name(kind);
            register_ours("ours/" + suffix, op, kind, nullptr);
            register_peer("pixman/" + suffix, op, kind);
            // The SSE2 set may be absent, and then no such benchmark is registered.
            if (const pixel_row_set* sse2 = sse2_pixel_rows())
                register_ours("sse2/" + suffix, op, kind, sse2);
            register_ours("scalar/" + suffix, op, kind, &scalar_pixel_rows());
            goals.push_back({"ours/" + suffix, "pixman/" + suffix, at_peer_speed});
        }
    }
    // From a 1280x720 source these are reductions by 8 and by 4 along each axis.
    register_reduction(160, 90);
    register_reduction(320, 180);
    return goals;
}

}  // namespace bench_image
