// The layer composition and the transition mixes on a 1280x720 screen, beside pixman doing the
// same job on the same pixels (premultiplied for pixman, as it wants them; the engine mixes the
// alpha byte like a colour, pixman does not). A goal line per pair compares the medians.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/image/bench_pictures.h"
#include "bench/stage/benchmark_groups.h"
#include "stage/image_port.h"
#include "stage/image_view.h"
#include "stage/layers.h"
#include "stage/mixes.h"

namespace {

using bench_image::pixman_ptr;
using bench_image::screen_height;
using bench_image::screen_width;

constexpr int repetitions = 10;
constexpr int actor_count = 9;
constexpr int screen_bytes = screen_width * screen_height * 4;

// Pixman draws straight into the caller's pixels and does not own them, so the buffer must outlive
// the returned image. The stride is in bytes: 1280 pixels of 4 bytes give 5120.
pixman_ptr wrap(pixman_format_code_t format, void* pixels) {
    return pixman_ptr(pixman_image_create_bits(format, screen_width, screen_height,
                                               static_cast<uint32_t*>(pixels), screen_width * 4));
}

// Actors as scenes have them: per row, 60% clear, 35% opaque and the rest partial.
bench_image::picture typical_actor() {
    bench_image::picture actor = bench_image::make_source(bench_image::source_kind::all_partial);
    auto* pixels = reinterpret_cast<uint32_t*>(actor.ours.Data());
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            uint32_t& p = pixels[y * screen_width + x];
            // The factor 37 shifts the pattern from row to row, so the runs do not line up in
            // columns. Row 0 is clear for x 0-59, opaque for 60-94 and partial for 95-99; row 1 is
            // clear for 0-22, opaque for 23-57 and partial for 58-62.
            const int share = (x + 37 * y) % 100;
            // Clear pixels lose their colour too; the last 5 shares match neither test and keep
            // the alpha from make_source.
            if (share < 60) p = 0;
            if (share >= 60 && share < 95) p |= 0xFF000000u;
            const uint32_t a = p >> 24;
            // Adding 127 rounds to the nearest value: c = 200 with a = 128 gives 25727 / 255 =
            // 100. Alpha 255 leaves the colour unchanged and alpha 0 gives 0. The premultiplied
            // copy is rewritten from the edited pixel, so both sides draw the same actor.
            auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            actor.premultiplied[y * screen_width + x] =
                a << 24 | premultiply((p >> 16) & 0xFF) << 16 | premultiply((p >> 8) & 0xFF) << 8 |
                premultiply(p & 0xFF);
        }
    return actor;
}

// The back layer and nine actors covering the screen, drawn by DrawLayers.
struct Scene {
    bench_image::picture back = bench_image::make_screen(PIXMAN_x8r8g8b8);
    bench_image::picture actor;
    Image target;

    // The layers live outside the Scene: the constructor starts them and the destructor ends them,
    // so a Scene has to stay alive for as long as its layers are drawn.
    explicit Scene(bool typical)
        : actor(typical ? typical_actor()
                        : bench_image::make_source(bench_image::source_kind::all_partial)) {
        target.Create(4, screen_width, screen_height);
        init_layers();
        image_port(back_layer).Load("back");
        // Assigned after Load, so that the prepared pixels are the ones in the port when drawing
        // starts.
        image_port(back_layer).picture = back.ours;
        for (int i = first_actor_layer; i < first_actor_layer + actor_count; ++i) {
            ImagePort& layer = image_port(i);
            layer.Load("actor");
            layer.picture = actor.ours;
            // The flag and the position follow the picture assignment, which would otherwise
            // overwrite them.
            layer.picture.alpha = true;
            // Offsets of -640 and -360 make the actor cover the whole screen, the same area pixman
            // composites from 0, 0.
            layer.picture.x = -screen_width / 2;
            layer.picture.y = -screen_height / 2;
        }
    }
    ~Scene() { exit_layers(); }
};

// The flag is captured by value because the benchmark bodies run long after this function has
// returned. The names built from kind must match those in the goal list.
void register_draw_layers(const std::string& kind, bool typical) {
    benchmark::RegisterBenchmark(("ours/DrawLayers/" + kind).c_str(),
                                 [typical](benchmark::State& state) {
                                     // Built outside the timed loop, so filling pictures and
                                     // setting up layers is not measured.
                                     Scene scene(typical);
                                     for (auto _ : state) {
                                         DrawLayers(scene.target);
                                         // Makes the compiler treat the pixels as read, so it
                                         // cannot drop the drawing as unused.
                                         benchmark::ClobberMemory();
                                     }
                                 })
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(
        ("pixman/DrawLayers/" + kind).c_str(),
        [typical](benchmark::State& state) {
            // The same Scene as on the engine's side, though only its peer images are used here;
            // the frame goes into a separate target.
            Scene scene(typical);
            std::vector<uint32_t> target(screen_width * screen_height);
            pixman_ptr dst = wrap(PIXMAN_x8r8g8b8, target.data());
            for (auto _ : state) {
                // Copying the back layer first restarts the frame on each iteration; without it
                // the actors would pile up on the previous result.
                pixman_image_composite32(PIXMAN_OP_SRC, scene.back.peer.get(), nullptr, dst.get(),
                                         0, 0, 0, 0, 0, 0, screen_width, screen_height);
                // All nine actor layers hold the same picture, so one peer image laid over nine
                // times is equal work.
                for (int i = 0; i < actor_count; ++i)
                    pixman_image_composite32(PIXMAN_OP_OVER, scene.actor.peer.get(), nullptr,
                                             dst.get(), 0, 0, 0, 0, 0, 0, screen_width,
                                             screen_height);
                benchmark::ClobberMemory();
            }
        })
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

// The pictures before and after a change, a mask with every grey, and the screen mixed into.
struct MixInputs {
    bench_image::picture old_picture = bench_image::make_screen(PIXMAN_x8r8g8b8);
    bench_image::picture new_picture =
        bench_image::make_source(bench_image::source_kind::realistic);
    // The engine's mask has four equal bytes per pixel, matching the screen byte for byte, while
    // pixman's has one byte per pixel.
    std::vector<uint8_t> mask = std::vector<uint8_t>(screen_bytes);
    std::vector<uint8_t> peer_mask = std::vector<uint8_t>(screen_width * screen_height);
    std::vector<uint8_t> target = std::vector<uint8_t>(screen_bytes);
    MixInputs() {
        for (int i = 0; i < screen_width * screen_height; ++i) {
            // A left-to-right ramp, the same in every row: x = 0 gives 0, x = 640 gives 127 and x
            // = 1279 gives 255. Dividing by the width less one is what lets the last column reach
            // 255.
            const uint8_t grey = uint8_t((i % screen_width) * 255 / (screen_width - 1));
            std::memset(&mask[4 * i], grey, 4);
            peer_mask[i] = grey;
        }
    }
};

// The callable receives the prepared MixInputs and is copied into the registered lambda, since it
// runs only once the benchmarks start.
template <class Ours>
void register_ours(const std::string& name, Ours ours) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [ours](benchmark::State& state) {
                                     MixInputs in;
                                     for (auto _ : state) {
                                         ours(in);
                                         benchmark::ClobberMemory();
                                     }
                                 })
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

// pixman's way to the same frame: the old picture copied, the new one laid over it through a
// mask (a solid one for the cross-fade, the grey mask for the wipes).
void register_peer(const std::string& name, bool masked) {
    benchmark::RegisterBenchmark(
        name.c_str(),
        [masked](benchmark::State& state) {
            MixInputs in;
            // This image and the mask below point into the buffers of in, so in is declared first
            // and destroyed last.
            pixman_ptr dst = wrap(PIXMAN_a8r8g8b8, in.target.data());
            // The grey mask's stride is 1280 bytes, one per pixel; pixman needs a multiple of 4,
            // which this width satisfies.
            pixman_ptr mask =
                masked ? pixman_ptr(pixman_image_create_bits(
                             PIXMAN_a8, screen_width, screen_height,
                             reinterpret_cast<uint32_t*>(in.peer_mask.data()), screen_width))
                       : bench_image::solid_mask(128);
            for (auto _ : state) {
                // OVER blends into the destination, so the old picture has to be put back before
                // each blend.
                pixman_image_composite32(PIXMAN_OP_SRC, in.old_picture.peer.get(), nullptr,
                                         dst.get(), 0, 0, 0, 0, 0, 0, screen_width, screen_height);
                pixman_image_composite32(PIXMAN_OP_OVER, in.new_picture.peer.get(), mask.get(),
                                         dst.get(), 0, 0, 0, 0, 0, 0, screen_width, screen_height);
                benchmark::ClobberMemory();
            }
        })
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

void register_mixes() {
    // The same 128 goes to the engine's cross-fade and to pixman's solid mask; changing one alone
    // would make the pair compare different mixes.
    register_ours("ours/blend_crossfade", [](MixInputs& in) {
        blend_crossfade(in.target.data(), in.old_picture.ours.Data(), in.new_picture.ours.Data(),
                        128, screen_bytes);
    });
    register_ours("ours/blend_wipe", [](MixInputs& in) {
        blend_wipe(in.target.data(), in.old_picture.ours.Data(), in.new_picture.ours.Data(),
                   in.mask.data(), 128, screen_bytes);
    });
    register_ours("ours/blend_soft_wipe", [](MixInputs& in) {
        blend_soft_wipe(in.target.data(), in.old_picture.ours.Data(), in.new_picture.ours.Data(),
                        in.mask.data(), 128, screen_bytes);
    });
    // The cost of merely copying one screen, as a lower mark to read the mixes against; it has no
    // goal.
    register_ours("floor/memcpy", [](MixInputs& in) {
        std::memcpy(in.target.data(), in.old_picture.ours.Data(), screen_bytes);
    });
    register_peer("pixman/crossfade", false);
    // One masked peer serves both wipes, so two goals refer to it.
    register_peer("pixman/masked_blend", true);
}

// Linux reports this in KiB. It is a high-water mark that never falls, so an earlier, larger peak
// would hide any growth measured later.
long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

namespace bench_stage {

// Before the timed runs: peak memory over many transitions stays where the pool's pictures
// put it. Without a script VM "Effect" reads 0, so each renders the layers once; the pictures
// are taken and given back all the same.
void print_transition_memory() {
    init_layers();
    init_transitions();
    const long before = peak_rss_kib();
    for (int i = 0; i < 1000; ++i) {
        // Each pass starts, renders and destroys its own view, so only what lies outside the view
        // can accumulate.
        ImageView view;
        view.Start(1, 500);
        view.Render();
    }
    // The pool counts are read before exit_transitions, while the pool is still up. One picture is
    // 3,686,400 bytes, or 3600 KiB.
    std::printf(
        "1000 transitions: %d pictures made, %d kept free; peak RSS %ld KiB, +%ld KiB "
        "(one picture is %d KiB)\n",
        transition_pictures_made(), transition_pictures_free(), peak_rss_kib(),
        peak_rss_kib() - before, screen_bytes / 1024);
    exit_transitions();
    exit_layers();
}

// Registers the benchmarks and returns the pairs to compare, found by name, so a renamed benchmark
// needs the same change here. The typical scene is timed on both sides but has no goal.
std::vector<bench_image::goal> register_layer_benchmarks() {
    register_draw_layers("all_partial", false);
    register_draw_layers("typical", true);
    register_mixes();
    return {
        {"ours/DrawLayers/all_partial", "pixman/DrawLayers/all_partial", 1.0},
        {"ours/blend_crossfade", "pixman/crossfade", 0.45},
        {"ours/blend_wipe", "pixman/masked_blend", 0.35},
        {"ours/blend_soft_wipe", "pixman/masked_blend", 0.35},
    };
}

}  // namespace bench_stage
