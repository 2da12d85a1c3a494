// The stage benchmark: the headless system installed for the whole run (glyphs come from it),
// then one goal line per compared pair at the end.
#include "bench/stage/benchmark_groups.h"
#include "platform/headless/headless.h"
#include "platform/system/debug.h"
#include "platform/system/system.h"

int main(int argc, char** argv) {
    platform::InstalledSystem system(platform::headless::make_system());
    // Nothing here should fail; if something does, its log line goes to stderr.
    platform::set_debugger_attached_override(true);
    bench_stage::print_text_memory();
    bench_stage::print_transition_memory();
    std::vector<bench_image::goal> goals = bench_stage::register_text_benchmarks();
    for (bench_image::goal& goal : bench_stage::register_layer_benchmarks())
        goals.push_back(std::move(goal));
    return bench_image::run_with_goals(argc, argv, goals);
}
