// The groups of the stage benchmark: each registers its benchmarks and returns its goals.
#pragma once
#include <vector>

#include "bench/image/goal_summary.h"

namespace bench_stage {

// Glyph rasterising uncached and cached, and a cached 100-glyph print, each against its peer.
std::vector<bench_image::goal> register_text_benchmarks();
// The glyph cache's bytes after many distinct codes, printed.
void print_text_memory();
// The layer composition and the three transition mixes, each against pixman.
std::vector<bench_image::goal> register_layer_benchmarks();
// Peak memory over many transitions, printed beside the pool's picture counts.
void print_transition_memory();

}  // namespace bench_stage
