/*
 * Runs the benchmarks through a console reporter that also keeps medians, then looks up both names
 * of each goal in them. The verdicts are for reading only: a missed goal leaves the exit status at
 * 0.
 */
#include "bench/image/goal_summary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace bench_image {

namespace {

// "x/repeats:10" → "x": goals name benchmarks as registered.
std::string base_name(const std::string& name) { return name.substr(0, name.find("/repeats:")); }

class median_collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Only the median aggregate is kept, so a benchmark without repetitions leaves no entry.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[base_name(run.run_name.str())] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& medians() const { return medians_; }

private:
    std::map<std::string, double> medians_;
};

}  // namespace

int run_with_goals(int argc, char** argv, const std::vector<goal>& goals) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    median_collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\ngoals (median time ours / peer, limit, verdict):\n");
    for (const goal& g : goals) {
        const auto ours = collector.medians().find(g.ours), peer = collector.medians().find(g.peer);
        // A pair with a side left out, for example by a command-line filter, is passed over
        // silently.
        if (ours == collector.medians().end() || peer == collector.medians().end()) continue;
        // Adjusted times are in each benchmark's own unit, so both sides must be registered with
        // the same one.
        const double ratio = ours->second / peer->second;
        std::printf("%-40s %6.3f <= %.2f %s\n", g.ours.c_str(), ratio, g.at_most,
                    ratio <= g.at_most ? "MET" : "MISSED");
    }
    return 0;
}

}  // namespace bench_image
