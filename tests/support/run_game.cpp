/*
 * Runs a game program as a child process in a folder of its own and collects what it leaves
 * behind. The constructor prepares folders, environment and output files and then spawns the
 * child. Running polls it and, once it has ended, reaps it and keeps its status and memory use;
 * Wait repeats that until the end or the time limit and then reads the files. After reaped_ is
 * set, pid_ is neither signalled nor waited for again.
 */
#include "tests/support/run_game.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace test {

namespace {

// Gives run folders different numbers within one test process; another process starts again at
// run-1, so the two should not share a root.
std::atomic<int> run_counter{0};

std::string name_of(const std::string& setting) { return setting.substr(0, setting.find('=')); }

// The inherited environment without anything that steers a game run.
std::vector<std::string> base_environment() {
    // These are compared as prefixes. An entry ending in "=" drops exactly one variable, while
    // "XDG_" and "RUVIMA_HEADLESS_" drop whole families.
    static const char* const steering[] = {"RUVIMA_HEADLESS_", "RUVIMA_GAME_DIR=", "HOME=", "XDG_",
                                           "TZ="};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool drop = false;
        for (const char* prefix : steering)
            drop |= std::strncmp(*e, prefix, std::strlen(prefix)) == 0;
        if (!drop) env.push_back(*e);
    }
    return env;
}

// Replaces a setting of the same name or appends it, so a name put twice keeps the last value and
// does not appear twice.
void put(std::vector<std::string>& env, const std::string& setting) {
    std::string name = name_of(setting);
    for (auto& e : env)
        if (name_of(e) == name) {
            e = setting;
            return;
        }
    env.push_back(setting);
}

// Where the child runs and leaves ERROR.txt: the current folder asked for, else the game folder.
const std::filesystem::path& current_folder(const GameRunOptions& options) {
    return options.current_dir.empty() ? options.game_dir : options.current_dir;
}

// A file's bytes; none when it is missing.
std::string bytes_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

GameProcess::GameProcess(const GameRunOptions& options) : options_(options) {
    run_dir_ = options.root / ("run-" + std::to_string(++run_counter));
    std::filesystem::create_directories(run_dir_);
    std::vector<std::string> env = base_environment();
    // Each run gets its own home and data folders, so nothing saved by one run is seen by the
    // next.
    for (const char* folder : {"home", "data", "config", "runtime"})
        std::filesystem::create_directories(run_dir_ / folder);
    put(env, "HOME=" + (run_dir_ / "home").string());
    put(env, "XDG_DATA_HOME=" + (run_dir_ / "data").string());
    put(env, "XDG_CONFIG_HOME=" + (run_dir_ / "config").string());
    put(env, "XDG_RUNTIME_DIR=" + (run_dir_ / "runtime").string());
    put(env, "TZ=UTC");
    put(env, "RUVIMA_HEADLESS_CLOCK=virtual");
    if (!options.game_dir.empty()) put(env, "RUVIMA_GAME_DIR=" + options.game_dir.string());
    if (!options.input.empty()) {
        // The temporary stream closes at the end of the statement, so the input is completely
        // written before the child starts.
        std::ofstream(run_dir_ / "input.txt") << options.input;
        put(env, "RUVIMA_HEADLESS_INPUT=" + (run_dir_ / "input.txt").string());
    }
    if (options.trace) put(env, "RUVIMA_HEADLESS_TRACE=" + (run_dir_ / "trace.txt").string());
    // Put last, so that a test's own settings replace the defaults above, such as the time zone or
    // the virtual clock.
    for (const auto& setting : options.environment) put(env, setting);

    std::vector<char*> envp;
    // These pointers lead into the strings of env, which must not change from here until the
    // spawn.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::filesystem::path& current = current_folder(options);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out the actions in the order they were added. Its output files are
    // therefore opened after the change of folder, and root needs to be an absolute path when a
    // folder is set.
    if (!current.empty()) posix_spawn_file_actions_addchdir_np(&actions, current.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, (run_dir_ / "stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (run_dir_ / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = options.program.string();
    char* argv[] = {program.data(), nullptr};

    // The limit and the ignored signal are inherited through the spawn; the parent gets its
    // own back at once.
    rlimit saved_limit{};
    struct sigaction saved_action {};
    if (options.file_size_limit) {
        getrlimit(RLIMIT_FSIZE, &saved_limit);
        rlimit limit = saved_limit;
        // Only the soft limit is lowered. The hard limit stays, so the parent may raise its own
        // back afterwards.
        limit.rlim_cur = rlim_t(options.file_size_limit);
        setrlimit(RLIMIT_FSIZE, &limit);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        // With SIGXFSZ ignored, a write beyond the limit fails with an error the game can handle
        // instead of killing it.
        sigaction(SIGXFSZ, &ignore, &saved_action);
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    spawned_at_ns_ = uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    if (options.file_size_limit) {
        // Restored before the result is looked at, so a failed spawn leaves no changed limit in
        // the test process either.
        setrlimit(RLIMIT_FSIZE, &saved_limit);
        sigaction(SIGXFSZ, &saved_action, nullptr);
    }
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error instead of setting errno. The destructor does not run after a
    // throw from here, and there is no child to reap.
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
}

GameProcess::~GameProcess() {
    // A child that is still running is killed, and waitpid then collects it so that no zombie
    // stays behind.
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool GameProcess::Running() {
    // A reaped process id may be given to another process, so it is not waited for a second time.
    if (reaped_) return false;
    int status = 0;
    rusage usage{};
    // With WNOHANG the call returns 0 while the child runs. wait4 is used because it also reports
    // the child's peak memory.
    if (wait4(pid_, &status, WNOHANG, &usage) != pid_) return true;
    reaped_ = true;
    peak_rss_kb_ = usage.ru_maxrss;
    // A child ended by a signal has no exit status and is recorded as -1.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

void GameProcess::Signal(int signal_number) {
    if (!reaped_) kill(pid_, signal_number);
}

std::vector<std::string> GameProcess::Trace() const { return read_lines(run_dir_ / "trace.txt"); }

GameRunResult GameProcess::Wait() {
    GameRunResult result;
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options_.time_limit_seconds);
    while (Running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.timed_out = true;
            kill(pid_, SIGKILL);
            // Reaps the child directly rather than through Running, so the peak memory of a run
            // that timed out is not updated.
            waitpid(pid_, nullptr, 0);
            reaped_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Both a timeout and a death by signal give -1; timed_out tells them apart.
    result.status = result.timed_out ? -1 : status_;
    result.trace = Trace();
    result.run_dir = run_dir_;
    result.peak_rss_kb = peak_rss_kb_;
    result.stderr_text = bytes_of(run_dir_ / "stderr.txt");
    // The game leaves this file in its current folder and not in run_dir_; without one the text is
    // empty.
    result.error_log = bytes_of(current_folder(options_) / "ERROR.txt");
    return result;
}

GameRunResult run_game(const GameRunOptions& options) { return GameProcess(options).Wait(); }

}  // namespace test
