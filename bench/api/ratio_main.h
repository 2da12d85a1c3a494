// The Script API benchmarks' entry: every benchmark runs, then one line per registered pair
// gives our time over the peer's, measured in the same run, with the goal when there is one.
#pragma once

namespace bench_api {

struct pair_registration {
    // A goal of 0 means the ratio is only reported.
    pair_registration(const char* ours, const char* peer, double at_most);
};

}  // namespace bench_api
