// The imaging benchmark: pixel operations, reduction and loading in one binary, with one goal
// line per compared pair at the end.
#include "bench/image/benchmark_groups.h"
#include "platform/system/debug.h"

int main(int argc, char** argv) {
    using namespace bench_image;
    // Nothing here should fail; if something does, its log line goes to stderr.
    platform::set_debugger_attached_override(true);
    print_source_shares();
    std::vector<goal> goals = register_pixel_benchmarks();
    for (goal& g : register_loading_benchmarks()) goals.push_back(std::move(g));
    return run_with_goals(argc, argv, goals);
}
