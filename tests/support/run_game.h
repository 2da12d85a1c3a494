// Runs a game program (ruvima-headless, ruvima) as a child process the way a player's machine
// would start it: its own environment, current folder and game folder, with fresh HOME and XDG
// folders for every run unless the caller passes its own, so parallel runs never share the
// single-instance lock or a save folder. Further NAME=VALUE settings go on top.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct GameRunOptions {
    std::filesystem::path program;
    // Where the run's own files go (input, trace, the fresh HOME and XDG folders).
    std::filesystem::path root;
    // RUVIMA_GAME_DIR when set; the current folder too unless `current_dir` is set.
    std::filesystem::path game_dir;
    std::filesystem::path current_dir;
    // A RUVIMA_HEADLESS_INPUT script; none when empty.
    std::string input;
    bool trace = true;
    // NAME=VALUE, replacing a default of the same name (HOME, XDG_*, TZ, RUVIMA_HEADLESS_CLOCK).
    std::vector<std::string> environment;
    // RLIMIT_FSIZE of the child in bytes, with SIGXFSZ ignored; 0 leaves the limit alone.
    uint64_t file_size_limit = 0;
    int time_limit_seconds = 30;
};

struct GameRunResult {
    int status = -1;  // the exit status; -1 when killed by a signal
    bool timed_out = false;
    std::vector<std::string> trace;
    std::string error_log;  // ERROR.txt of the current folder, as bytes
    std::string stderr_text;
    long peak_rss_kb = 0;  // the child's largest resident set
    std::filesystem::path run_dir;

    // A bad input script (2), an unlimited wait with no input left (3) or no end in time:
    // the run says nothing about the game.
    bool harness_error() const { return timed_out || status == 2 || status == 3; }
};

// One started run. The destructor kills a child that is still running.
class GameProcess {
public:
    explicit GameProcess(const GameRunOptions& options);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }
    // CLOCK_MONOTONIC nanoseconds taken just before the spawn, for start-up timing.
    uint64_t spawned_at_ns() const { return spawned_at_ns_; }
    // Where this run's input, trace and fresh HOME and XDG folders are.
    const std::filesystem::path& run_dir() const { return run_dir_; }
    bool Running();
    void Signal(int signal_number);
    // The trace as far as it is written now.
    std::vector<std::string> Trace() const;
    GameRunResult Wait();

private:
    GameRunOptions options_;
    std::filesystem::path run_dir_;
    pid_t pid_ = -1;
    uint64_t spawned_at_ns_ = 0;
    int status_ = -1;
    long peak_rss_kb_ = 0;
    bool reaped_ = false;
};

GameRunResult run_game(const GameRunOptions& options);

// The lines of a text file; none when it is missing.
std::vector<std::string> read_lines(const std::filesystem::path& path);

}  // namespace test
