// Benchmark entry for code that needs glyphs or windows: the headless system is installed for
// the whole run.
#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"
#include "platform/system/system.h"

int main(int argc, char** argv) {
    platform::InstalledSystem system(platform::headless::make_system());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
