#include "bench/api/ratio_main.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_api {

namespace {

struct pair {
    std::string ours;
    std::string peer;
    double at_most;
};

std::vector<pair>& pairs() {
    static std::vector<pair> all;
    return all;
}

// Keeps each run's time per iteration for the ratio lines.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

pair_registration::pair_registration(const char* ours, const char* peer, double at_most) {
    pairs().push_back({ours, peer, at_most});
}

}  // namespace bench_api

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_api::ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const bench_api::pair& p : bench_api::pairs()) {
        if (!reporter.times.count(p.ours) || !reporter.times.count(p.peer)) continue;
        const double ratio = reporter.times[p.ours] / reporter.times[p.peer];
        if (p.at_most > 0)
            std::printf("%s / %s = %.2f (goal at most %.2f: %s)\n", p.ours.c_str(), p.peer.c_str(),
                        ratio, p.at_most, ratio <= p.at_most ? "MET" : "MISSED");
        else
            std::printf("%s / %s = %.2f (reported only)\n", p.ours.c_str(), p.peer.c_str(), ratio);
    }
    benchmark::Shutdown();
    return 0;
}
