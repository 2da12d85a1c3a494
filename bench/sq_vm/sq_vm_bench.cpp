// Times the language runner end to end (start to exit) on the project's own workload
// scripts, two warm-ups and ten runs each, and prints mean and minimum. Given a reference
// runner (--reference PATH, or RUVIMA_SQ_REFERENCE), it times that one on the same scripts
// in the same run, interleaved, and prints ours/reference; it never builds or fetches one.
// Each script's output is checked, so a fast wrong answer never counts. Build it without
// sanitizers, optimised.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct workload {
    const char* name;
    const char* script;
    const char* expected;  // nullptr: any output
};

const workload workloads[] = {
    {"fib", "fib.nut", "317811"},
    {"loop", "loop.nut", "35000000"},
    {"method", "method.nut", "1000000"},
    {"slots", "slots.nut", "3000000"},
    {"table", "table.nut", "59400000"},
    {"string", "string.nut", "1188890"},
    {"growth", "string_growth.nut", "73890"},
    {"start-up", "startup.nut", ""},
};

constexpr int warm_ups = 2;
constexpr int runs = 10;

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

std::string reference_runner;  // empty: none given

// Runs a runner on the script; returns its stdout, or "<failed>" when it did not exit 0.
std::string run_script(const std::string& runner, const std::string& script) {
    int out[2];
    if (pipe(out) != 0) return "<failed>";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv = {const_cast<char*>(runner.c_str()), const_cast<char*>(script.c_str()),
                               nullptr};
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

struct timing {
    std::vector<double> ms;
    bool correct = true;
    std::string got;

    void add(const workload& w, const std::string& runner, const std::string& script) {
        double start = now_ms();
        std::string out = run_script(runner, script);
        ms.push_back(now_ms() - start);
        if (w.expected && out != w.expected) {
            correct = false;
            got = out;
        }
    }
    double mean() const {
        double sum = 0;
        for (double m : ms) sum += m;
        return sum / double(ms.size());
    }
    double best() const { return *std::min_element(ms.begin(), ms.end()); }
};

struct result {
    const workload* w;
    timing ours, reference;
};
std::vector<result> results;

void run_workload(benchmark::State& state, const workload* w) {
    std::string script = std::string(RUVIMA_SQ_VM_SCRIPTS) + "/" + w->script;
    const std::string ours = RUVIMA_SQ_RUNNER;
    bool with_reference = !reference_runner.empty();
    for (int i = 0; i < warm_ups; ++i) {
        run_script(ours, script);
        if (with_reference) run_script(reference_runner, script);
    }
    result r{w, {}, {}};
    for (auto _ : state) {
        r.ours.add(*w, ours, script);
        state.SetIterationTime(r.ours.ms.back() / 1e3);
        if (with_reference) r.reference.add(*w, reference_runner, script);
    }
    if (!r.ours.correct) state.SkipWithError(("wrong result: " + r.ours.got).c_str());
    if (!r.reference.correct)
        state.SkipWithError(("wrong reference result: " + r.reference.got).c_str());
    results.push_back(std::move(r));
}

void print_table() {
    std::printf("\n%-10s %10s %10s %12s %8s  %s\n", "workload", "mean ms", "min ms", "reference ms",
                "ratio", "result");
    for (const result& r : results) {
        if (r.ours.ms.empty()) continue;
        bool correct = r.ours.correct && r.reference.correct;
        if (r.reference.ms.empty()) {
            std::printf("%-10s %10.1f %10.1f %12s %8s  %s\n", r.w->name, r.ours.mean(),
                        r.ours.best(), "-", "-", correct ? "ok" : "WRONG");
        } else {
            std::printf("%-10s %10.1f %10.1f %12.1f %8.2f  %s\n", r.w->name, r.ours.mean(),
                        r.ours.best(), r.reference.mean(), r.ours.mean() / r.reference.mean(),
                        correct ? "ok" : "WRONG");
        }
    }
}

// Takes --reference PATH out of the arguments (the benchmark library's own options stay).
void take_reference_option(int& argc, char** argv) {
    if (const char* env = std::getenv("RUVIMA_SQ_REFERENCE")) reference_runner = env;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--reference" && i + 1 < argc) {
            reference_runner = argv[++i];
        } else if (arg.rfind("--reference=", 0) == 0) {
            reference_runner = arg.substr(12);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

}  // namespace

int main(int argc, char** argv) {
    take_reference_option(argc, argv);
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
