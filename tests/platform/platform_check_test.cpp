/*
 * Runs the platform-check program as a child process in a temporary folder and judges it by what
 * it leaves there: its exit status, trace, output, error output and error log. run() writes the
 * input script, prepares the headless settings and hands over to spawn_in(), which waits for the
 * child to end before it reads the files into a Result. The tests then look for lines in order,
 * count them or compare whole lists. The test of the SDL build calls spawn_in() directly, because
 * it needs an environment of its own.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// POSIX leaves this declaration to the program. The tests walk the list to pass most of their own
// environment on to the child.
extern char** environ;

namespace {

struct Result {
    // Stays -1 when the child could not be started or was ended by a signal. A normal exit gives 0
    // to 255, so the two cannot be confused.
    int status = -1;
    std::vector<std::string> trace;
    std::vector<std::string> stdout_lines;
    std::vector<std::string> stderr_lines;
    std::string error_log;
};

// A file that does not exist gives an empty list, so a tool that wrote no trace looks the same as
// one with an empty trace.
std::vector<std::string> lines_of(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs `tool` in `dir` with the environment `env` and arguments, stdout and stderr kept in files
// there.
Result spawn_in(const test::TempDir& dir, const char* tool, std::vector<std::string> env,
                std::vector<std::string> arguments = {}) {
    // The spawn call wants arrays of writable char pointers ending in a null pointer. They point
    // into the strings of the by-value parameters, which live until this function returns.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child enters the folder before the tool starts, so relative names such as missing.mpg
    // and ERROR.txt belong to this test's folder and not to the one the tests run in.
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 1, (dir.path() / "stdout.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (dir.path() / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string name = tool;
    std::vector<char*> argv = {name.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    Result result;
    if (posix_spawn(&child, tool, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // The files are complete only once the child has ended, so the wait has to come before
        // they are read.
        waitpid(child, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.trace = lines_of(dir.path() / "trace.txt");
    result.stdout_lines = lines_of(dir.path() / "stdout.txt");
    result.stderr_lines = lines_of(dir.path() / "stderr.txt");
    std::ifstream log(dir.path() / "ERROR.txt");
    std::stringstream text;
    text << log.rdbuf();
    result.error_log = text.str();
    return result;
}

// Runs the headless tool in `dir` with the script, extra RUVIMA_HEADLESS_* settings and arguments.
Result run(const test::TempDir& dir, const std::string& script,
           std::vector<std::string> settings = {}, std::vector<std::string> arguments = {}) {
    dir.write("input.txt", script);
    std::vector<std::string> env;
    // Headless settings inherited from the shell are left out, so that only the ones given here
    // affect the result. 16 is the length of the prefix.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "RUVIMA_HEADLESS_", 16) != 0) env.push_back(*e);
    env.push_back("RUVIMA_HEADLESS_INPUT=" + (dir.path() / "input.txt").string());
    env.push_back("RUVIMA_HEADLESS_TRACE=" + (dir.path() / "trace.txt").string());
    // A setting is given without its prefix: "FAIL=window" becomes RUVIMA_HEADLESS_FAIL=window.
    for (auto& s : settings) env.push_back("RUVIMA_HEADLESS_" + s);
    return spawn_in(dir, PLATFORM_CHECK_HEADLESS, env, std::move(arguments));
}

// True when `wanted` appear in `lines` in this order, each as the whole line or, when it ends in
// "*", as its start.
::testing::AssertionResult in_order(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& wanted) {
    // One pass is enough, as taking the earliest match leaves the most lines for the rest. Other
    // lines may stand in between, and each line serves at most one entry, so an entry listed twice
    // needs two lines. The failure names the first entry not found, which may still be present but
    // too early.
    size_t at = 0;
    for (const auto& line : lines) {
        if (at == wanted.size()) break;
        const std::string& w = wanted[at];
        bool prefix = !w.empty() && w.back() == '*';
        // rfind with position 0 looks only at the start of the line, so it is a starts-with test.
        if (prefix ? line.rfind(w.substr(0, w.size() - 1), 0) == 0 : line == w) ++at;
    }
    if (at == wanted.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing \"" << wanted[at] << "\"";
}

int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

TEST(AltEnterTwice, SwitchesAndComesBackToTheSameGeometry) {
    test::TempDir dir;
    // Each script line begins with its time, which comes back at the start of the trace lines it
    // causes. The 1280x720 window is centred on a 1920x1080 desktop, at (1920 - 1280) / 2 = 320
    // and (1080 - 720) / 2 = 180, and must return there.
    Result r = run(dir, "100 key MENU+RETURN\n200 key MENU+RETURN\n300 close\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(in_order(r.trace, {
                                      "0 window create 1280x720 at 320,180",
                                      "100 window style 0x92000000 0x00000008",
                                      "100 window pos 0,0 1920x1080",
                                      "100 fullscreen on mode=1280x720 rect=0,0,1920,1080",
                                      "100 msg WM_DISPLAYCHANGE*",
                                      "200 fullscreen off",
                                      "200 msg WM_DISPLAYCHANGE*",
                                      "200 window style 0x12CA0000 0x00000000",
                                      "200 window pos 320,180 1280x720",
                                      "300 window destroy",
                                  }));
    EXPECT_TRUE(in_order(r.stdout_lines, {"Screen 1", "Screen 0"}));
    // in_order allows extra lines, so the count is what rules out a third switch.
    EXPECT_EQ(count_prefix(r.stdout_lines, "Screen "), 2);
}

// A trace is the same for every run of one input: a message that passes the address of a
// structure shows no address.
TEST(AltEnterTwice, TwoRunsOfOneInputTraceTheSame) {
    const std::string input = "100 key MENU+RETURN\n200 key MENU+RETURN\n300 close\n";
    test::TempDir first_dir, second_dir;
    Result first = run(first_dir, input);
    Result second = run(second_dir, input);
    EXPECT_TRUE(in_order(first.trace, {"0 msg WM_CREATE w=0x0 l=address"}));
    // The runs use different folders, so a folder name in the trace would break this comparison
    // too.
    EXPECT_EQ(first.trace, second.trace);
}

TEST(AltEnterTwice, AFailedSwitchStaysWindowed) {
    test::TempDir dir;
    // The window has already been moved over the whole desktop when the switch fails, so its style
    // and position must both be put back. The failure is only logged, and the program runs on to a
    // normal exit.
    Result r = run(dir, "100 key MENU+RETURN\n300 close\n", {"FAIL=fullscreen"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_prefix(r.trace, "100 fullscreen on"), 0);
    EXPECT_TRUE(
        in_order(r.trace, {"100 window pos 0,0 1920x1080", "100 window style 0x12CA0000 0x00000000",
                           "100 window pos 320,180 1280x720", "300 window destroy"}));
    EXPECT_EQ(count_prefix(r.stdout_lines, "Screen "), 0);
    EXPECT_NE(r.error_log.find("使用できる画面モードがありません"), std::string::npos);
}

TEST(AltEnterTwice, MaximiseEntersFullScreenAndATallDesktopLetterboxes) {
    test::TempDir dir;
    // On a desktop 1200 high the window starts at (1200 - 720) / 2 = 240. In full screen the
    // picture grows by 1.5 to 1920x1080, which leaves 120 rows, so it starts 60 from the top.
    Result r = run(dir, "100 maximise\n300 close\n", {"DESKTOP=1920x1200"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(in_order(
        r.trace,
        {"0 window create 1280x720 at 320,240", "100 msg WM_SYSCOMMAND w=0xF030*",
         "100 window pos 0,0 1920x1200", "100 fullscreen on mode=1280x720 rect=0,60,1920,1080"}));
    EXPECT_TRUE(in_order(r.stdout_lines, {"Screen 1"}));
}

TEST(AltEnterTwice, AWindowThatCannotBeMadeIsLogged) {
    test::TempDir dir;
    Result r = run(dir, "100 close\n", {"FAIL=window"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.error_log.find("Window::Create"), std::string::npos) << r.error_log;
    // The one who ran it reads the back end's reason on stderr, in one line.
    EXPECT_EQ(r.stderr_lines, std::vector<std::string>{"platform-check: cannot create the window: "
                                                       "headless: window failure requested"});
}

TEST(PlatformCheck, HelpPrintsTheUsageAndOpensNoWindow) {
    for (const char* option : {"-h", "--help"}) {
        test::TempDir dir;
        Result r = run(dir, "", {}, {option});
        EXPECT_EQ(r.status, 0) << option;
        ASSERT_FALSE(r.stdout_lines.empty()) << option;
        EXPECT_EQ(r.stdout_lines[0], "usage: platform-check [MOVIE]");
        EXPECT_TRUE(r.stderr_lines.empty()) << option;
        // Creating the window is traced at time 0, so an empty trace shows that none was made.
        EXPECT_TRUE(r.trace.empty()) << option;
    }
}

TEST(PlatformCheck, AMovieThatCannotPlayIsReportedOnStderr) {
    test::TempDir dir;
    // The M key plays the movie named on the command line. A failure is reported, but the program
    // keeps running until the script closes it, hence status 0.
    Result r = run(dir, "100 key M\n300 close\n", {}, {"missing.mpg"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(in_order(r.stdout_lines, {"movie failed"}));
    EXPECT_EQ(r.stderr_lines,
              std::vector<std::string>{"platform-check: missing.mpg: cannot play it"});
}

// The SDL build on a machine with no display: one line on stderr, the reason and the raise in
// the log, and a failed exit instead of a run on a window nobody sees.
TEST(AltEnterTwice, WithoutADisplayTheSdlBuildFailsAtOnce) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "runtime");
    // A runtime folder is expected to be open to its owner alone.
    std::filesystem::permissions(dir.path() / "runtime", std::filesystem::perms::owner_all);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // With these left in, SDL could find a real display or pick a video driver that needs
        // none, and the failure would not happen. The runtime folder and the audio driver are set
        // again below, and the inherited entries would then be duplicates.
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER" &&
            name != "XDG_RUNTIME_DIR" && name != "SDL_AUDIODRIVER")
            env.push_back(entry);
    }
    env.push_back("XDG_RUNTIME_DIR=" + (dir.path() / "runtime").string());
    // The dummy driver keeps the test away from the machine's sound card.
    env.push_back("SDL_AUDIODRIVER=dummy");
    Result r = spawn_in(dir, PLATFORM_CHECK_SDL, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.stderr_lines,
              std::vector<std::string>{"platform-check: cannot create the window: no display: "
                                       "neither DISPLAY nor WAYLAND_DISPLAY names one"});
    EXPECT_NE(r.error_log.find("Window::Create: no display: "), std::string::npos) << r.error_log;
    EXPECT_NE(r.error_log.find("windows error: Window::Create[52] "), std::string::npos);
    EXPECT_TRUE(r.stdout_lines.empty());
}

// Ties the two records together: the picture file is decoded back to pixels, and their checksum
// must equal the one the trace gives for the presented frame.
TEST(AltEnterTwice, SnapEqualsThePresentedBytes) {
    test::TempDir dir;
    Result r = run(dir, "100 snap a\n200 close\n", {"CAPTURE=" + dir.path().string()});
    EXPECT_EQ(r.status, 0);
    std::string present_crc;
    for (const auto& line : r.trace)
        if (line.find(" present 1 ") != std::string::npos)
            present_crc = line.substr(line.find("crc=") + 4);
    ASSERT_FALSE(present_crc.empty());

    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses the structure unless it is zeroed and carries the version before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir.path() / "a.png").c_str()));
    // The format must be set before the size is computed, since PNG_IMAGE_SIZE depends on it: 1280
    // * 720 * 4 = 3686400 bytes. The channel order matters too, because the checksum covers the
    // bytes in sequence.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> bgra(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr));
    EXPECT_EQ(image.width, 1280u);
    EXPECT_EQ(image.height, 720u);
    // Eight hex digits and the closing zero.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08X", unsigned(crc32(0, bgra.data(), uInt(bgra.size()))));
    EXPECT_EQ(present_crc, crc);
}

// Escape is in the game's accelerator table, so the tool sees it as a command, not as a key.
TEST(PlatformCheck, EscapeCloses) {
    test::TempDir dir;
    // The script has no close line, so Escape alone must end the run. The command has to arrive
    // first and lead to WM_CLOSE, after which the window is destroyed at the same script time.
    Result r = run(dir, "100 key ESCAPE\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(in_order(r.stdout_lines, {"command 0xFF03", "msg WM_CLOSE*"}));
    EXPECT_TRUE(in_order(r.trace, {"100 window destroy"}));
}

}  // namespace
