// Whole runs of ruvima-headless (and ruvima) over small game folders: start, the main loop,
// errors, the single instance, a failed window, confinement of data names, and movies.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <thread>

#include "tests/game/game_run_fixture.h"
#include "tests/platform/movie_fixtures.h"

namespace {

using test::file_bytes;
using test::folder_names;
using test::GameRunResult;
using test::index_of;
using test::stamp_of;

// The position is part of the text, so a window of the right size in another place is not matched.
// 320,180 is where this size sits centred on a 1920x1080 desktop.
constexpr char kWindowCreate[] = "window create 1280x720 at 320,180";

class GameRun : public test::GameRunTest {
protected:
    std::string StaticSav() const { return file_bytes(game() / "save/static.sav"); }
};

// "static.sav" of a game that set no global: RUVI, the 8000 bytes of globals, RUVI, and the end
// record of an empty read history.
std::string fresh_static_sav() {
    // The zeros are given by count because a literal would end at its first zero byte. The whole
    // is 4 + 8000 + 4 + 1 = 8009 bytes, with the first global in bytes 4 to 7.
    return "RUVI" + std::string(8000, '\0') + "RUVI" + std::string(1, '\0');
}

// Closing order of a clean run: the window made at start, destroyed last.
void expect_window_made_then_destroyed(const GameRunResult& r) {
    // The search for the destroy line starts after the create line, so the order is checked too. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    size_t made = index_of(r.trace, kWindowCreate);
    ASSERT_LT(made, r.trace.size());
    EXPECT_LT(index_of(r.trace, "window destroy", made + 1), r.trace.size());
}

TEST_F(GameRun, QuitEndsTheRunCleanly) {
    WriteStart(".quit\n");
    GameRunResult r = Run();
    EXPECT_EQ(r.status, 0);
    expect_window_made_then_destroyed(r);
    EXPECT_FALSE(std::filesystem::exists(game() / "ERROR.txt")) << r.error_log;
    EXPECT_EQ(StaticSav(), fresh_static_sav());
    EXPECT_EQ(folder_names(game() / "save"), std::vector<std::string>{"static.sav"});
}

TEST_F(GameRun, AProgramCopyInTheGameFolderFindsItsGameWithoutTheVariable) {
    WriteStart(".quit\n");
    std::filesystem::path copy = game() / "ruvima-headless";
    // A hard link cannot cross file systems, so the program is copied when the temporary folder is
    // on another one.
    std::error_code error;
    std::filesystem::create_hard_link(RUVIMA_HEADLESS_PROGRAM, copy, error);
    if (error) std::filesystem::copy_file(RUVIMA_HEADLESS_PROGRAM, copy);
    test::GameRunOptions options = Options();
    options.program = copy;
    // Options fills in the game folder, which has to be emptied here; otherwise the run would not
    // depend on where the copy lies.
    options.game_dir.clear();
    options.current_dir = game();
    GameRunResult r = Run(options);
    EXPECT_EQ(r.status, 0);
    expect_window_made_then_destroyed(r);
    EXPECT_FALSE(std::filesystem::exists(game() / "ERROR.txt")) << r.error_log;
    EXPECT_EQ(StaticSav(), fresh_static_sav());
}

TEST_F(GameRun, TheSdlProgramRunsOnDummyDrivers) {
    WriteStart(".quit\n");
    test::GameRunOptions options = Options();
    options.program = RUVIMA_SDL_PROGRAM;
    options.trace = false;
    options.environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    GameRunResult r = Run(options);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(std::filesystem::exists(game() / "ERROR.txt")) << r.error_log;
    EXPECT_EQ(StaticSav(), fresh_static_sav());
}

TEST_F(GameRun, NoStartLeavesTheWindowOpenUntilClosed) {
    std::time_t before = std::time(nullptr);
    GameRunResult r = Run("2000 close\n");
    std::time_t after = std::time(nullptr);
    EXPECT_EQ(r.status, 0);
    // The stamp is virtual time. A window destroyed before the scripted close fails this, and so
    // does a missing line, whose stamp is -1.
    EXPECT_GE(stamp_of(r.trace, "window destroy"), 2000);
    EXPECT_EQ(StaticSav(), fresh_static_sav());
    // One line: "YY/MM/DD hh:mm:ss ", the message, CR LF; the runs use TZ=UTC.
    const std::string message = "ロードエラー";
    // The literals must be compiled to Shift_JIS, where these six characters take 12 bytes. In
    // UTF-8 they would take 18 and could not equal the bytes in the log.
    ASSERT_EQ(message, "\x83\x8D\x81\x5B\x83\x68\x83\x47\x83\x89\x81\x5B");
    // The prefix is 8 + 1 + 8 + 1 = 18 characters, so the log is 18 + 12 + 2 = 32 bytes. The exact
    // size rules out a second line.
    ASSERT_EQ(r.error_log.size(), 18 + message.size() + 2) << r.error_log;
    EXPECT_EQ(r.error_log.substr(18), message + "\r\n");
    std::tm stamp{};
    ASSERT_NE(strptime(r.error_log.substr(0, 18).c_str(), "%y/%m/%d %H:%M:%S ", &stamp), nullptr);
    // The log carries wall-clock time although the run is on a virtual clock, so it is held
    // against the host's time around the run, with 5 seconds of slack on either side.
    std::time_t logged = timegm(&stamp);
    EXPECT_GE(logged, before - 5);
    EXPECT_LE(logged, after + 5);
}

TEST_F(GameRun, ACompileErrorInStartKeepsTheWindowUntilClosed) {
    WriteStart(".bogus\n");
    GameRunResult r = Run("500 close\n");
    EXPECT_EQ(r.status, 0);
    // The second search starts where the first message was found, so the undefined command has to
    // be logged before the compile error that names the file.
    size_t undefined = r.error_log.find("未定義のコマンド");
    ASSERT_NE(undefined, std::string::npos) << r.error_log;
    EXPECT_NE(r.error_log.find("compile error: start[1]", undefined), std::string::npos);
    EXPECT_GE(stamp_of(r.trace, "window destroy"), 500);
    EXPECT_EQ(StaticSav(), fresh_static_sav());
}

TEST_F(GameRun, AStepThatRaisesClosesTheWindow) {
    WriteStart(".call nothere\n");
    // No close is scripted here: unlike a missing or uncompilable "start", a step that raises has
    // to close the window by itself.
    GameRunResult r = Run();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error_log.find("ロードエラー"), std::string::npos);
    // If WM_CLOSE is missing, close equals the trace size, the next search finds nothing and the
    // check below fails as well. One check thus covers both lines and their order.
    size_t close = index_of(r.trace, "msg WM_CLOSE");
    EXPECT_LT(index_of(r.trace, "window destroy", close), r.trace.size());
    EXPECT_EQ(StaticSav(), fresh_static_sav());
}

TEST_F(GameRun, ASecondCopyLeavesAndSigtermEndsTheFirstCleanly) {
    test::GameProcess first(Options());
    // Settled: its window is open and the missing "start" has been logged.
    auto settled = [&] {
        // The first copy is still running while this is polled. A file that does not exist yet
        // reads as empty, so the poll may start before ERROR.txt is there.
        return index_of(first.Trace(), kWindowCreate) < first.Trace().size() &&
               file_bytes(game() / "ERROR.txt").find("ロードエラー") != std::string::npos;
    };
    // Waits at most 3000 x 10 ms, about 30 seconds of real time, and stops as soon as the state is
    // reached.
    for (int i = 0; i < 3000 && !settled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(first.Running());
    std::string log_before = file_bytes(game() / "ERROR.txt");
    auto save_before = folder_names(game() / "save");

    test::GameRunOptions second = Options();
    // The second run shares the first one's runtime folder as well as its game folder, so the two
    // meet as copies in one session.
    second.environment = {"XDG_RUNTIME_DIR=" + (first.run_dir() / "runtime").string()};
    GameRunResult b = Run(second);
    EXPECT_EQ(b.status, 0);
    // The shorter text, without size and position, makes a window of whatever size count as a
    // failure.
    EXPECT_EQ(index_of(b.trace, "window create"), b.trace.size());
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(file_bytes(game() / "ERROR.txt"), log_before);
    EXPECT_EQ(folder_names(game() / "save"), save_before);

    first.Signal(SIGTERM);
    GameRunResult a = first.Wait();
    EXPECT_EQ(a.status, 0);
    size_t close = index_of(a.trace, "msg WM_CLOSE");
    EXPECT_LT(index_of(a.trace, "window destroy", close), a.trace.size());
    EXPECT_EQ(StaticSav(), fresh_static_sav());

    // With the first copy gone, the same folders must let a new run open its window. There is
    // still no "start", so a close has to be scripted to end it.
    second.input = "100 close\n";
    GameRunResult again = Run(second);
    EXPECT_EQ(again.status, 0);
    EXPECT_LT(index_of(again.trace, kWindowCreate), again.trace.size());
}

TEST_F(GameRun, AWindowThatCannotBeMadeEndsWithStatusOneAndKeepsStaticSav) {
    std::string seed = "RUVI" + std::string(8000, '\0') + "RUVI" + std::string(1, '\0');
    // Byte 4 is the first byte of the globals, after the four of "RUVI". The 5 makes the seed
    // differ from a fresh file, so writing zeroed globals over it would show.
    seed[4] = 5;
    Write("save/static.sav", seed);
    WriteStart(".quit\n");
    test::GameRunOptions options = Options();
    options.environment = {"RUVIMA_HEADLESS_FAIL=window"};
    GameRunResult r = Run(options);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.error_log.find("Window::Create"), std::string::npos) << r.error_log;
    EXPECT_EQ(file_bytes(game() / "save/static.sav"), seed);
    EXPECT_EQ(folder_names(game() / "save"), std::vector<std::string>{"static.sav"});
}

// Each switch writes the setting back through the scripts' SaveConfig; leaving full screen
// restores the window as it was made.
TEST_F(GameRun, AltReturnSwitchesAndSavesTheScreenSetting) {
    Write("system/boot.txt",
          "Config <- { Screen = 0, Movie = 1 };\n"
          "function SaveConfig() { local f = file(\"cfg.bin\", \"ab\"); "
          "f.writen(Config.Screen, 'i'); }\n");
    WriteStart(".system boot\n");
    GameRunResult r = Run("100 key MENU+RETURN\n200 key MENU+RETURN\n300 close\n");
    EXPECT_EQ(r.status, 0);
    // The file is opened for appending, so each save adds one 32-bit integer: 1 for full screen,
    // then 0 for the window, low byte first. The length 8 is given because of the zero bytes.
    EXPECT_EQ(file_bytes(game() / "cfg.bin"), std::string("\x01\0\0\0\0\0\0\0", 8));
    size_t on = index_of(r.trace, "fullscreen on");
    // Each search starts at the previous find, so the window position further down is the one set
    // on leaving full screen.
    size_t off = index_of(r.trace, "fullscreen off", on);
    ASSERT_LT(off, r.trace.size());
    EXPECT_LT(index_of(r.trace, "window pos 320,180 1280x720", off), r.trace.size());
}

// Names from scenario data never reach outside the game folder, nor block on a FIFO.
TEST_F(GameRun, ACallOutsideTheGameFolderIsNotFound) {
    std::filesystem::path outside = root() / "outside.txt";
    // From the script folder, two levels up is the root, so the called name would lead to this
    // real file. Running it would set G0 to 1, which shows in bytes 4 to 7 of static.sav.
    std::ofstream(outside) << ".var G0 hit\n?hit = 1\n";
    WriteStart(".var G0 hit\n.call ..\\..\\outside\n.quit\n");
    GameRunResult r = Run();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error_log.find("ロードエラー"), std::string::npos);
    EXPECT_EQ(StaticSav().substr(4, 4), std::string(4, '\0')) << "the outside file ran";
}

TEST_F(GameRun, AFifoIsNeitherAScenarioNorStaticSav) {
    std::filesystem::create_directories(game() / "script");
    std::filesystem::create_directories(game() / "save");
    // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody does here.
    // A run that opened either one plainly would hang instead of ending with status 0.
    ASSERT_EQ(mkfifo((game() / "script/fifo.txt").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((game() / "save/static.sav").c_str(), 0600), 0);
    WriteStart(".call fifo\n");
    GameRunResult r = Run();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error_log.find("ロードエラー"), std::string::npos);
    // The FIFO under this name has been replaced by an ordinary file, not written into.
    EXPECT_TRUE(std::filesystem::is_regular_file(game() / "save/static.sav"));
    EXPECT_EQ(StaticSav(), fresh_static_sav());
}

// ---- movies: the 2 s fixture, polled once a second ----

class MovieRun : public GameRun {
protected:
    void SetUp() override {
        std::filesystem::copy_file(test::movie_fixtures() / "tiny.mkv", game() / "tiny.mkv");
    }

    // The boot script's "Config" holds Screen 0 and the given entries.
    GameRunResult RunMovie(const std::string& line, const std::string& input,
                           const std::string& config = ", Movie = 1") {
        Write("system/boot.txt", "Config <- { Screen = 0" + config + " };\n");
        // The ".quit" after the movie line ends the run as soon as the movie is over or cancelled,
        // so no close has to be scripted.
        WriteStart(".system boot\n" + line + "\n.quit\n");
        return Run(Options(input));
    }
};

long movie_end(const GameRunResult& r) {
    // Without a "movie stop" line the destroying of the window counts as the end. If both are
    // missing the result is -1, which fails the ranges checked by the caller.
    long stop = stamp_of(r.trace, "movie stop");
    return stop >= 0 ? stop : stamp_of(r.trace, "window destroy");
}

TEST_F(MovieRun, PlaysUntilItEndsOrThePlayerCancels) {
    // ESCAPE, a right click and closing the window end a movie in either form. RETURN and a left
    // click do so only with SKIP, written in either case.
    struct Case {
        const char* line;
        const char* input;  // at 500 ms
        bool full_length;   // else cut at the first poll
    } cases[] = {
        {".movie tiny.mkv", "", true},
        {".movie tiny.mkv", "500 key RETURN\n", true},
        {".movie tiny.mkv", "500 key ESCAPE\n", false},
        {".movie tiny.mkv", "500 click R 10 10\n", false},
        {".movie tiny.mkv SKIP", "500 key RETURN\n", false},
        {".movie tiny.mkv skip", "500 click L 10 10\n", false},
        {".movie tiny.mkv", "500 close\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.input);
        GameRunResult r = RunMovie(c.line, c.input);
        EXPECT_EQ(r.status, 0);
        long t0 = stamp_of(r.trace, "movie play");
        ASSERT_GE(t0, 0);
        // Playing must have begun well before the scripted input at 500 ms, and the first poll
        // must come after it. With t0 below 400 the input falls between the two.
        EXPECT_LT(t0, 400);
        long end = movie_end(r);
        if (c.full_length) {
            // The movie lasts 2 seconds, so the poll at t0 + 2000 may find it just ended or still
            // playing; in the second case the end is seen at t0 + 3000. Each allows 5 ms.
            bool at_a_poll =
                (end >= t0 + 2000 && end <= t0 + 2005) || (end >= t0 + 3000 && end <= t0 + 3005);
            EXPECT_TRUE(at_a_poll) << "t0 " << t0 << ", end " << end;
        } else {
            // Input is acted on at the next poll, not when it arrives: with t0 = 20, a key at 500
            // ends the movie between 1020 and 1025.
            EXPECT_GE(end, t0 + 1000);
            EXPECT_LE(end, t0 + 1005);
        }
        if (std::string(c.input) == "500 close\n") {
            EXPECT_EQ(StaticSav(), fresh_static_sav());
        }
        std::filesystem::remove(game() / "ERROR.txt");
    }
}

TEST_F(MovieRun, NothingPlaysWhenMoviesAreOffOrUnnamed) {
    // The empty config leaves out the Movie key altogether, which counts as off. The last two rows
    // have movies on, so there it is the name that keeps anything from playing.
    struct Case {
        const char* line;
        const char* config;
    } cases[] = {
        {".movie tiny.mkv", ", Movie = 0"},
        {".movie tiny.mkv", ""},
        {".movie", ", Movie = 1"},
        {".movie ..\\outside.mkv", ", Movie = 1"},
    };
    // The movie really exists one level above the game folder, so the last case is refused for its
    // path and not because the file is missing.
    std::filesystem::copy_file(test::movie_fixtures() / "tiny.mkv", root() / "outside.mkv");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.config);
        GameRunResult r = RunMovie(c.line, "", c.config);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(stamp_of(r.trace, "movie play"), -1);
    }
}

TEST_F(MovieRun, AMissingMovieIsLoggedAndWaitsOneSecond) {
    GameRunResult r = RunMovie(".movie missing.mkv", "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(stamp_of(r.trace, "movie play"), -1);
    EXPECT_NE(r.error_log.find("XVideo::Play"), std::string::npos) << r.error_log;
    // There is no "movie play" line to measure from, so the wait is counted from the first frame.
    // The space after the 1 keeps "present 10" from matching.
    long first_present = stamp_of(r.trace, "present 1 ");
    ASSERT_GE(first_present, 0);
    EXPECT_GE(stamp_of(r.trace, "window destroy"), first_present + 1000);
}

}  // namespace
