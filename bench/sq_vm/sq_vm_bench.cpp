// Times the language runner end to end (start to exit) on the project's own workload
// scripts, two warm-ups and ten runs each, and prints mean and minimum beside the
// reference figure of the original VM and the ratio. Each script's output is checked, so
// a fast wrong answer never counts. Build it without sanitizers, optimised.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct workload {
    const char* name;
    const char* script;
    const char* expected;  // nullptr: any output
    double reference_ms;
};

const workload workloads[] = {
    {"fib", "fib.nut", "317811", 85},         {"loop", "loop.nut", "35000000", 700},
    {"method", "method.nut", "1000000", 495}, {"table", "table.nut", "59400000", 787},
    {"string", "string.nut", "1188890", 321}, {"start-up", "startup.nut", "", 3},
};

constexpr int warm_ups = 2;
constexpr int runs = 10;

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs the runner on the script; returns its stdout, or "<failed>" when it did not exit 0.
std::string run_script(const std::string& script) {
    int out[2];
    if (pipe(out) != 0) return "<failed>";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string runner = RUVIMA_SQ_RUNNER;
    std::vector<char*> argv = {runner.data(), const_cast<char*>(script.c_str()), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, runner.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(out[0]);
    if (spawned != 0) return "<failed>";
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<failed>";
    return text;
}

struct result {
    const workload* w;
    std::vector<double> ms;
    bool correct = true;
    std::string got;
};
std::vector<result> results;

void run_workload(benchmark::State& state, const workload* w) {
    std::string script = std::string(RUVIMA_SQ_VM_SCRIPTS) + "/" + w->script;
    for (int i = 0; i < warm_ups; ++i) run_script(script);
    result r{w, {}, true, {}};
    for (auto _ : state) {
        double start = now_ms();
        std::string got = run_script(script);
        double elapsed = now_ms() - start;
        state.SetIterationTime(elapsed / 1e3);
        r.ms.push_back(elapsed);
        if (w->expected && got != w->expected) {
            r.correct = false;
            r.got = got;
        }
    }
    if (!r.correct) state.SkipWithError(("wrong result: " + r.got).c_str());
    state.counters["reference_ms"] = w->reference_ms;
    results.push_back(std::move(r));
}

void print_table() {
    std::printf("\n%-10s %10s %10s %12s %8s  %s\n", "workload", "mean ms", "min ms", "reference ms",
                "ratio", "result");
    for (const result& r : results) {
        if (r.ms.empty()) continue;
        double sum = 0;
        for (double m : r.ms) sum += m;
        double mean = sum / double(r.ms.size());
        double best = *std::min_element(r.ms.begin(), r.ms.end());
        std::printf("%-10s %10.1f %10.1f %12.0f %8.2f  %s\n", r.w->name, mean, best,
                    r.w->reference_ms, mean / r.w->reference_ms, r.correct ? "ok" : "WRONG");
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const workload& w : workloads)
        benchmark::RegisterBenchmark(w.name, run_workload, &w)
            ->Iterations(runs)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_table();
    return 0;
}
