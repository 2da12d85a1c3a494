// The demo played headless from its input scripts: run 1 (title, chapter1, save, load, skip,
// chapter2, back to the title, quit), run 1 twice for repeatability, and run 2 on run 1's saves.
// They need the whole engine (the stage's pictures and the script classes); see demo_runs.cmake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "demo/gen/paint.h"
#include "demo/gen/pictures.h"
#include "tests/demo/demo_folder.h"
#include "tests/demo/file_bytes.h"
#include "tests/demo/run_tool.h"
#include "tests/support/run_game.h"
#include "tests/support/sanitized.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::run_tool;
using test::ToolResult;

const fs::path kTests = RUVIMA_DEMO_TESTS;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The "demo: ..." lines the scripts print, in order.
std::vector<std::string> demo_events(const std::string& stderr_text) {
    std::vector<std::string> events;
    for (const std::string& line : lines_of(stderr_text))
        if (line.rfind("demo: ", 0) == 0) events.push_back(line);
    return events;
}

size_t find_line(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return lines.size();
}

// The number N of the first "after N ms" in a line; -1 without one.
long after_ms(const std::string& line) {
    const size_t at = line.find(" after ");
    if (at == std::string::npos || line.find(" ms", at) == std::string::npos) return -1;
    return std::stol(line.substr(at + 7));
}

// An integer setting as "Save" stores it in config.dat: the key as a string record (its length,
// then its bytes), then an integer record (its type word, then the value, both little-endian).
long stored_integer(const std::string& bytes, const std::string& key) {
    const std::string record =
        std::string(1, char(key.size())) + key + std::string("\x02\0\0\x05", 4);
    const size_t at = bytes.find(record);
    if (at == std::string::npos || at + record.size() + 4 > bytes.size()) return -1;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[at + record.size() + size_t(i)]);
    return long(int32_t(value));
}

size_t count_lines(const std::vector<std::string>& lines, const std::string& text) {
    return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

// One played run's settings and results. The game folder, HOME and the XDG folders have fixed
// paths below the test's folder, so two runs of one input can be compared byte for byte.
class DemoRun : public testing::Test {
protected:
    fs::path Game() const { return temp_.path() / "game"; }
    fs::path Capture() const { return temp_.path() / "capture"; }
    fs::path Home() const { return temp_.path() / "home"; }

    // A fresh folder from the manifest, with the run's seeds.
    void Assemble() const {
        test::assemble_demo_folder(RUVIMA_DEMO_CONTENT, RUVIMA_DEMO_GAME, RUVIMA_HEADLESS_PROGRAM,
                                   Game());
        fs::remove_all(Capture());
        fs::create_directories(Capture());
        fs::remove_all(Home());
        for (const char* folder : {"home", "data", "config", "runtime"})
            fs::create_directories(Home() / folder);
    }

    // Run 1's seeds: a decoy loose title picture the pack outranks, and a damaged slot 3.
    void SeedRun1() const {
        fs::create_directories(Game() / "image/back");
        Frame red;
        static_cast<Image&>(red) =
            mkdemo::blank(mkdemo::screen_width, mkdemo::screen_height, mkdemo::rgba(255, 0, 0));
        std::ofstream(Game() / "image/back/title.png", std::ios::binary) << mkdemo::png_bytes(red);
        // A slot whose header reads but whose state is damaged, as the ui script writes them.
        fs::create_directories(Game() / "save");
        fs::copy_file(kTests / "seed/slot3.sav", Game() / "save/slot3.sav");
    }

    test::GameRunResult Play(const std::string& input_name) {
        if (!fs::exists(kTests / input_name)) {
            ADD_FAILURE() << "no input script " << (kTests / input_name);
            return {};
        }
        std::ofstream(temp_.path() / "dialog.txt")
            << "answer " << (temp_.path() / "export/hoshi.sav").string() << "\n"
            << "answer " << (temp_.path() / "export/hoshi.sav").string() << "\n";
        fs::create_directories(temp_.path() / "export");
        test::GameRunOptions options;
        options.program = Game() / "ruvima";
        options.root = temp_.path() / "runs";
        options.game_dir = Game();
        options.input = test::file_bytes(kTests / input_name);
        options.time_limit_seconds = 300;
        // A run that stalls keeps mixing silence into its capture as fast as its clock spins;
        // the limit keeps that from filling the disk (run 1 holds a few minutes of sound).
        options.file_size_limit = uint64_t(256) << 20;
        options.environment = {
            "HOME=" + (Home() / "home").string(),
            "XDG_DATA_HOME=" + (Home() / "data").string(),
            "XDG_CONFIG_HOME=" + (Home() / "config").string(),
            "XDG_RUNTIME_DIR=" + (Home() / "runtime").string(),
            "RUVIMA_HEADLESS_FRAME=16",
            "RUVIMA_HEADLESS_CAPTURE=" + Capture().string(),
            "RUVIMA_HEADLESS_DIALOG=" + (temp_.path() / "dialog.txt").string(),
            "RUVIMA_HEADLESS_AUDIO_CAPTURE=" + (Capture() / "capture.wav").string(),
        };
        test::GameRunResult result = test::run_game(options);
        EXPECT_FALSE(result.harness_error()) << "status " << result.status << "\n"
                                             << result.stderr_text;
        Keep(fs::path(input_name).stem().string(), result);
        return result;
    }

    // With RUVIMA_DEMO_KEEP set, a run's snapshots, sound, "demo:" lines, static.sav dump and
    // ERROR.txt are copied into a folder of that name there, for update-goldens and review.
    void Keep(const std::string& name, const test::GameRunResult& result) const {
        const char* keep = std::getenv("RUVIMA_DEMO_KEEP");
        if (keep == nullptr || *keep == '\0') return;
        const fs::path to = fs::path(keep) / name;
        fs::remove_all(to);
        fs::create_directories(to);
        fs::copy(Capture(), to, fs::copy_options::recursive);
        std::ofstream events(to / (name + ".events"), std::ios::binary);
        for (const std::string& line : demo_events(result.stderr_text)) events << line << "\n";
        std::ofstream(to / (name + ".static"), std::ios::binary) << StaticDump().output;
        std::ofstream(to / "ERROR.txt", std::ios::binary) << result.error_log;
    }

    test::ToolResult StaticDump() const {
        return run_tool({RUVIMA_SAVDUMP, "--vars",
                         (fs::path(RUVIMA_DEMO_STAGE) / "pack/script/vars.txt").string(),
                         (Game() / "save/static.sav").string()});
    }

    // A snapshot against its golden, with the golden's region file when it has one.
    void ExpectSnapshot(const std::string& name, const fs::path& golden_dir) const {
        std::vector<std::string> argv = {RUVIMA_PNGCMP, (golden_dir / (name + ".png")).string(),
                                         (Capture() / (name + ".png")).string()};
        const fs::path regions = kTests / "regions" / (name + ".txt");
        if (fs::exists(regions)) {
            argv.push_back("--regions");
            argv.push_back(regions.string());
        }
        ToolResult r = run_tool(argv);
        EXPECT_EQ(r.status, 0) << name << ": " << r.output;
    }

    // The checks of one run 1, on its results.
    void ExpectRun1(const test::GameRunResult& r) const {
        const fs::path golden = kTests / "golden";
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(demo_events(r.stderr_text), lines_of(test::file_bytes(golden / "run1.events")));
        // The corner of the start button is transparent: only its centre started the game.
        EXPECT_EQ(count_lines(demo_events(r.stderr_text), "demo: menu start"), 1u);
        ExpectRun1Milestones(demo_events(r.stderr_text));
        // One line: the time stamp "YY/MM/DD hh:mm:ss ", the message, CR LF.
        std::vector<std::string> errors = lines_of(r.error_log);
        ASSERT_EQ(errors.size(), 1u) << r.error_log;
        const size_t stamp = std::string("00/00/00 00:00:00 ").size();
        ASSERT_GT(errors[0].size(), stamp) << errors[0];
        EXPECT_EQ(errors[0].substr(stamp), "無効なセーブデータ\r") << errors[0];
        // The sanitizer's shadow memory and quarantine are no part of the game's footprint.
        if (!test::sanitized) {
            EXPECT_LE(r.peak_rss_kb, 256L * 1024);
        }
        // Skip from the menu passes the pages read since the save within a second.
        const std::vector<std::string> events = demo_events(r.stderr_text);
        const size_t stop = find_line(events, "demo: skip stop ");
        ASSERT_LT(stop, events.size());
        EXPECT_GE(after_ms(events[stop]), 0) << events[stop];
        EXPECT_LT(after_ms(events[stop]), 1000) << events[stop];
        ExpectSkipStopsAtTheFirstUnreadPage(events, stop);
        EXPECT_EQ(test::sorted_names(Game() / "save"),
                  (std::vector<std::string>{"config.dat", "slot1.png", "slot1.sav", "slot3.sav",
                                            "static.sav"}));

        ToolResult dump = StaticDump();
        EXPECT_EQ(dump.status, 0) << dump.output;
        EXPECT_EQ(dump.output, test::file_bytes(golden / "run1.static"));

        EXPECT_LT(find_line(r.trace, " window create 1280x720 at 320,180"), r.trace.size());
        EXPECT_EQ(count_lines(r.trace, " dialog save"), 1u);
        size_t dialog = find_line(r.trace, " dialog save");
        if (dialog < r.trace.size()) {
            EXPECT_NE(r.trace[dialog].find("セーブデータの書き出し"), std::string::npos);
            EXPECT_NE(r.trace[dialog].find("ext=sav"), std::string::npos);
            // The answer comes back in the engine's form of the path, with backslashes.
            std::string engine_form = (temp_.path() / "export/hoshi.sav").string();
            std::replace(engine_form.begin(), engine_form.end(), '/', '\\');
            EXPECT_NE(r.trace[dialog].find("-> \"" + engine_form + "\""), std::string::npos)
                << r.trace[dialog];
        }
        ExpectMovieTraced(r.trace);

        for (const char* name : {"title", "title-hover", "ch1-first", "wipe-mid", "choice",
                                 "save-screen", "saved-page", "skip-stop"})
            ExpectSnapshot(name, golden);
        // The page restored by the load looks as it did when it was saved.
        ToolResult same = run_tool({RUVIMA_PNGCMP, (golden / "saved-page.png").string(),
                                    (Capture() / "after-load.png").string()});
        EXPECT_EQ(same.status, 0) << same.output;

        ExpectTitleLoopSeam();
    }

    // What run 1 must pass through, in this order, whatever else happens between.
    static void ExpectRun1Milestones(const std::vector<std::string>& events) {
        const char* const milestones[] = {
            "demo: title ready", "demo: menu start",        "demo: saved slot1",
            "demo: exported",    "demo: load failed slot3", "demo: loaded slot1",
            "demo: menu skip",   "demo: skip stop ",        "demo: menu to_title",
            "demo: title ready", "demo: menu quit"};
        size_t at = 0;
        for (const char* milestone : milestones) {
            while (at < events.size() && events[at].rfind(milestone, 0) != 0) ++at;
            ASSERT_LT(at, events.size()) << "no \"" << milestone << "\" in its place";
            ++at;
        }
    }

    // Skip shows no read page's wait and stops at the page after the furthest one read: the
    // pages of chapter1 are read in order up to the load, so that is one past the highest.
    static void ExpectSkipStopsAtTheFirstUnreadPage(const std::vector<std::string>& events,
                                                    size_t stop) {
        const std::string page = "demo: page chapter1:";
        int furthest = -1;
        for (size_t i = 0; i < stop; ++i)
            if (events[i].rfind(page, 0) == 0)
                furthest = std::max(furthest, std::stoi(events[i].substr(page.size())));
        ASSERT_GE(furthest, 0);
        EXPECT_EQ(
            events[stop].rfind("demo: skip stop chapter1:" + std::to_string(furthest + 1) + " ", 0),
            0u)
            << events[stop];
        ASSERT_GT(stop, 0u);
        EXPECT_EQ(events[stop - 1], "demo: menu skip");
    }

    // Auto mode, from the menu: two pages or more go by without a click, each after at least
    // AutoWait, and the voiced page waits for its voice.
    static void ExpectAutoPages(const std::vector<std::string>& events) {
        const long auto_wait = 1000;
        const size_t on = find_line(events, "demo: menu auto");
        ASSERT_LT(on, events.size());
        size_t pages = 0;
        bool voice = false;
        for (size_t i = on + 1; i < events.size(); ++i) {
            if (events[i].rfind("demo: auto ", 0) != 0) continue;
            ++pages;
            EXPECT_GE(after_ms(events[i]), auto_wait) << events[i];
            voice = voice || events[i].find("(voice)") != std::string::npos;
        }
        EXPECT_GE(pages, 2u);
        EXPECT_TRUE(voice) << "no auto page waited for its voice";
    }

    // chapter2's movie: a 1280x720 picture with 44.1 kHz stereo sound, of about 3 s.
    static void ExpectMovieTraced(const std::vector<std::string>& trace) {
        size_t at = find_line(trace, "lanterns.mkv\" video=1280x720 audio=44100/2");
        ASSERT_LT(at, trace.size());
        EXPECT_NE(trace[at].find(" movie play \""), std::string::npos) << trace[at];
        size_t duration = trace[at].find("duration=");
        ASSERT_NE(duration, std::string::npos) << trace[at];
        const long ms = std::stol(trace[at].substr(duration + 9));
        EXPECT_GE(ms, 2990);
        EXPECT_LE(ms, 3100);
    }

    // The title idles 16 s: its music passes its loop end and comes back at the loop start
    // sample for sample.
    void ExpectTitleLoopSeam() const {
        const fs::path reference = temp_.path() / "title.raw";
        ToolResult decode = run_tool({"oggdec", "-Q", "-R", "-o", reference.string(),
                                      fs::path(RUVIMA_DEMO_STAGE) / "pack/sound/bgm/title.ogg"});
        ASSERT_EQ(decode.status, 0) << decode.output;
        ToolResult seam = run_tool({RUVIMA_WAVSEAM, (Capture() / "capture.wav").string(),
                                    reference.string(), "88200", "573300"});
        EXPECT_EQ(seam.status, 0) << seam.output;
    }

    test::TempDir temp_;
};

TEST_F(DemoRun, DISABLED_run1) {
    Assemble();
    SeedRun1();
    test::GameRunResult r = Play("run1.input");
    ExpectRun1(r);
}

// The first line where two texts differ, for a readable failure; empty when they are equal.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string left = i < a.size() ? a[i] : "(none)";
        const std::string right = i < b.size() ? b[i] : "(none)";
        if (left != right) return "line " + std::to_string(i + 1) + ": " + left + " | " + right;
    }
    return "";
}

// Two runs of one input in the same folder paths give the same trace, snapshots and sound.
TEST_F(DemoRun, DISABLED_run1_twice) {
    std::vector<std::pair<std::string, std::string>> first;
    std::vector<std::vector<std::string>> traces;
    for (int i = 0; i < 2; ++i) {
        Assemble();
        SeedRun1();
        test::GameRunResult r = Play("run1.input");
        EXPECT_EQ(r.status, 0);
        traces.push_back(r.trace);
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& name : test::sorted_names(Capture()))
            files.emplace_back(name, test::file_bytes(Capture() / name));
        if (i == 0) {
            first = files;
            continue;
        }
        ASSERT_EQ(files.size(), first.size());
        for (size_t f = 0; f < files.size(); ++f) {
            EXPECT_EQ(files[f].first, first[f].first);
            EXPECT_TRUE(files[f].second == first[f].second) << files[f].first << " differs";
        }
    }
    EXPECT_EQ(first_difference(traces[0], traces[1]), "");
}

// Run 2 plays on what run 1 saved: the extra button is enabled, the exported save comes back
// through the Open dialog, and the BGM slider set to its middle is kept.
TEST_F(DemoRun, DISABLED_run2) {
    Assemble();
    SeedRun1();
    ASSERT_EQ(Play("run1.input").status, 0);
    fs::rename(Capture(), temp_.path() / "capture-run1");
    fs::create_directories(Capture());
    fs::remove(Game() / "ERROR.txt");

    EXPECT_EQ(stored_integer(test::file_bytes(Game() / "save/config.dat"), "VolBGM"), 100);

    test::GameRunResult r = Play("run2.input");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(fs::exists(Game() / "ERROR.txt")) << r.error_log;
    const fs::path golden = kTests / "golden";
    // title-2 differs from title only inside the extra button, now enabled: equal with that
    // rectangle left out, different with it.
    const std::string extra_button = (kTests / "regions/title-2-extra.txt").string();
    const std::string title = (golden / "title.png").string();
    const std::string title_2 = (Capture() / "title-2.png").string();
    ToolResult outside =
        run_tool({RUVIMA_PNGCMP, title, title_2, "--regions", extra_button, "--skip-volatile"});
    EXPECT_EQ(outside.status, 0) << outside.output;
    ToolResult inside = run_tool({RUVIMA_PNGCMP, title, title_2, "--regions", extra_button});
    EXPECT_EQ(inside.status, 1) << inside.output;
    // The save exported in run 1 comes back through the Open dialog, in another process.
    ToolResult imported = run_tool({RUVIMA_PNGCMP, (golden / "saved-page.png").string(),
                                    (Capture() / "imported.png").string()});
    EXPECT_EQ(imported.status, 0) << imported.output;
    ExpectAutoPages(demo_events(r.stderr_text));
    ExpectSnapshot("config-2", golden);
    EXPECT_EQ(stored_integer(test::file_bytes(Game() / "save/config.dat"), "VolBGM"), 50);
}

}  // namespace
