// How fast the demo game shows its first frame: 3 warm-ups, then 20 starts each of `ruvima`
// (SDL, under Xvfb, dummy audio), `ruvima-headless` on the real clock and the bare SDL2 peer
// sdl_first_frame. Each start is timed from the spawn to its "startup first-present" line, then
// ended with SIGTERM. Prints the median and p90, the median of each phase, the ratio to the
// peer and, when run 1's input script exists, the peak resident set of run 1 played headless.
// Run by hand on a Release build; without a display it starts itself again under xvfb-run.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/demo/demo_folder.h"
#include "tests/demo/file_bytes.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPhases[] = {"main", "mounted", "static", "started", "first-present"};

struct Subject {
    std::string label;
    fs::path program;
    std::vector<std::string> environment;
    bool engine;  // reports every phase; the peer only main and first-present
};

struct Start {
    bool ok = false;
    std::map<std::string, double> at_ms;  // phase -> milliseconds after the spawn
};

std::map<std::string, unsigned long long> phase_stamps(const std::string& stderr_text) {
    std::map<std::string, unsigned long long> stamps;
    std::istringstream lines(stderr_text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, phase;
        unsigned long long ns = 0;
        if (words >> word >> phase >> ns && word == "startup") stamps.emplace(phase, ns);
    }
    return stamps;
}

Start start_once(const Subject& subject, const fs::path& game, const fs::path& root) {
    test::GameRunOptions options;
    options.program = subject.program;
    options.root = root;
    options.game_dir = game;
    options.trace = false;
    options.environment = subject.environment;
    options.environment.push_back("RUVIMA_REPORT_STARTUP=1");
    test::GameProcess run(options);
    const fs::path err = run.run_dir() / "stderr.txt";
    for (int i = 0; i < 20000 && run.Running(); ++i) {
        if (test::file_bytes(err).find("startup first-present") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    run.Signal(SIGTERM);
    test::GameRunResult result = run.Wait();
    Start start;
    for (const auto& [phase, ns] : phase_stamps(result.stderr_text))
        start.at_ms[phase] = double(ns - run.spawned_at_ns()) / 1e6;
    start.ok = start.at_ms.count("first-present") > 0;
    fs::remove_all(run.run_dir());
    return start;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

// Median milliseconds to the first frame, or 0 when no start got there.
double measure(const Subject& subject, const fs::path& game, const fs::path& root, int warmups,
               int runs) {
    for (int i = 0; i < warmups; ++i) start_once(subject, game, root);
    std::vector<Start> starts;
    for (int i = 0; i < runs; ++i) starts.push_back(start_once(subject, game, root));
    std::vector<double> totals;
    for (const Start& s : starts)
        if (s.ok) totals.push_back(s.at_ms.at("first-present"));
    std::printf("%-16s %2zu/%d starts  median %8.2f ms  p90 %8.2f ms\n", subject.label.c_str(),
                totals.size(), runs, percentile(totals, 0.5), percentile(totals, 0.9));
    // Each phase's median time since the one before it (the spawn before "main").
    std::string previous = "spawn";
    for (const char* phase : kPhases) {
        if (!subject.engine && std::strcmp(phase, "main") != 0 &&
            std::strcmp(phase, "first-present") != 0)
            continue;
        std::vector<double> steps;
        for (const Start& s : starts) {
            if (!s.ok || !s.at_ms.count(phase)) continue;
            const double before = previous == "spawn" ? 0.0 : s.at_ms.at(previous);
            steps.push_back(s.at_ms.at(phase) - before);
        }
        std::printf("    %-8s -> %-14s median %8.2f ms\n", previous.c_str(), phase,
                    percentile(steps, 0.5));
        previous = phase;
    }
    return totals.empty() ? 0 : percentile(totals, 0.5);
}

// Run 1 played headless on the virtual clock, for its peak resident set.
void report_run1_memory(const fs::path& root) {
    const fs::path input = fs::path(RUVIMA_DEMO_TESTS) / "run1.input";
    if (!fs::exists(input)) {
        std::printf("run 1 peak RSS: no input script %s yet\n", input.c_str());
        return;
    }
    const fs::path game = root / "run1-game";
    test::assemble_demo_folder(RUVIMA_DEMO_CONTENT, RUVIMA_DEMO_GAME, RUVIMA_HEADLESS_PROGRAM,
                               game);
    // What the played check gives run 1: the damaged slot 3, an answer for the export dialog and
    // a folder for its snapshots.
    fs::create_directories(game / "save");
    fs::copy_file(fs::path(RUVIMA_DEMO_TESTS) / "seed/slot3.sav", game / "save/slot3.sav");
    fs::create_directories(root / "export");
    std::ofstream(root / "dialog.txt") << "answer " << (root / "export/hoshi.sav").string() << "\n";
    test::GameRunOptions options;
    options.program = game / "ruvima";
    options.root = root;
    options.game_dir = game;
    options.input = test::file_bytes(input);
    options.time_limit_seconds = 300;
    fs::create_directories(root / "capture");
    options.environment = {"RUVIMA_HEADLESS_DIALOG=" + (root / "dialog.txt").string(),
                           "RUVIMA_HEADLESS_CAPTURE=" + (root / "capture").string(),
                           "RUVIMA_HEADLESS_FRAME=16"};
    test::GameRunResult result = test::run_game(options);
    if (result.status != 0) std::fprintf(stderr, "%s", result.stderr_text.c_str());
    std::printf("run 1 peak RSS: %.1f MB (exit %d; goal at most 128 MB)\n",
                double(result.peak_rss_kb) / 1024.0, result.status);
}

int number_after(int argc, char** argv, const char* flag, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return std::max(0, std::atoi(argv[i + 1]));
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::printf("usage: demo_startup [--warmups N] [--runs N]\n");
        return 0;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        // The SDL window needs an X server: a private one, 1920x1200 as the checks use.
        std::vector<char*> again = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                    const_cast<char*>("-s"),
                                    const_cast<char*>("-screen 0 1920x1200x24")};
        std::string self = fs::read_symlink("/proc/self/exe").string();
        again.push_back(self.data());
        for (int i = 1; i < argc; ++i) again.push_back(argv[i]);
        again.push_back(nullptr);
        execvp("xvfb-run", again.data());
        std::fprintf(stderr, "demo_startup: no display, and xvfb-run cannot start\n");
        return 1;
    }
    const int warmups = number_after(argc, argv, "--warmups", 3);
    const int runs = std::max(1, number_after(argc, argv, "--runs", 20));

    test::TempDir temp;
    const fs::path game = temp.path() / "game";
    test::assemble_demo_folder(RUVIMA_DEMO_CONTENT, RUVIMA_DEMO_GAME, RUVIMA_SDL_PROGRAM, game);
    const std::vector<Subject> subjects = {
        {"ruvima", game / "ruvima", {"SDL_AUDIODRIVER=dummy"}, true},
        {"ruvima-headless",
         RUVIMA_HEADLESS_PROGRAM,
         {"RUVIMA_HEADLESS_CLOCK=real", "RUVIMA_HEADLESS_AUDIO=none"},
         true},
        {"sdl_first_frame", RUVIMA_PEER_PROGRAM, {"SDL_AUDIODRIVER=dummy"}, false},
    };
    std::printf("demo start-up to the first presented frame (%d warm-ups, %d starts each)\n",
                warmups, runs);
    std::vector<double> medians;
    for (const Subject& subject : subjects)
        medians.push_back(measure(subject, game, temp.path(), warmups, runs));
    if (medians[2] > 0)
        std::printf("ratio to the peer: ruvima %.2f, ruvima-headless %.2f\n",
                    medians[0] / medians[2], medians[1] / medians[2]);
    std::printf("goal: ruvima median at most 150 ms: %s\n",
                medians[0] > 0 && medians[0] <= 150 ? "met" : "missed");
    report_run1_memory(temp.path());
    return 0;
}
