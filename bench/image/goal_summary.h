// Collects the median of every repeated benchmark and prints one line per goal: our time over
// the peer's, MET when at most the goal's own limit, else MISSED.
#pragma once
#include <string>
#include <vector>

namespace bench_image {

struct goal {
    std::string ours;  // benchmark names, without the aggregate suffix
    std::string peer;
    double at_most;  // the largest ratio ours / peer that still meets the goal
};

// Runs every registered benchmark, then prints the goal lines; returns the process status.
int run_with_goals(int argc, char** argv, const std::vector<goal>& goals);

}  // namespace bench_image
