// The groups of the imaging benchmark: each registers its benchmarks and returns its goals, so
// that one run compares everything on the same machine state.
#pragma once
#include <vector>

#include "bench/image/goal_summary.h"

namespace bench_image {

// Every pixel operation against its pixman peer, plus the reduction (no goal).
std::vector<goal> register_pixel_benchmarks();
// Loading through ReadFrames against direct library decodes of the same bytes.
std::vector<goal> register_loading_benchmarks();

// One line on the realistic source's alpha shares and the row set in use.
void print_source_shares();

}  // namespace bench_image
