// The layer and transition benchmark: the memory line, then one goal line per compared pair.
#include <vector>

#include "bench/image/goal_summary.h"

void print_transition_memory();
std::vector<bench_image::goal> register_layer_benchmarks();

int main(int argc, char** argv) {
    print_transition_memory();
    const std::vector<bench_image::goal> goals = register_layer_benchmarks();
    return bench_image::run_with_goals(argc, argv, goals);
}
