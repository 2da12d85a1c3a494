// "movie", "reset" and "quit" run in-process over the headless movie player, with counting
// section hooks in place of the sound channels and layers.
#include <filesystem>
#include <memory>
#include <string>

#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/game_window.h"
#include "game/resources.h"
#include "game/section_hooks.h"
#include "platform/time/clock.h"
#include "tests/game/game_core_fixture.h"
#include "tests/platform/movie_fixtures.h"

namespace {

// Calls seen by the two hook classes below, which both write into the one instance the fixture
// owns. A scenario runs to its end before the tests read the counts, and tests with several cases
// assign a fresh Counts{} after each; the hooks hold references, so they go on counting into the
// same object.
struct Counts {
    int stop_all = 0;
    int clear = 0;
};

// Only StopAll is counted. The save and load side is inert: Save writes nothing and Parse stages
// nothing.
class CountingSound final : public SoundSectionHooks {
public:
    explicit CountingSound(Counts& counts) : counts_(counts) {}
    void Save(stream_out&) override {}
    std::unique_ptr<StagedSection> Parse(stream_in&) override { return nullptr; }
    void Commit(StagedSection&) override {}
    void StopAll() override { ++counts_.stop_all; }
    void Shutdown() override {}

private:
    // A reference, so the Counts object has to outlive the hooks.
    Counts& counts_;
};

class CountingLayers final : public LayerSectionHooks {
public:
    explicit CountingLayers(Counts& counts) : counts_(counts) {}
    void Save(stream_out&) override {}
    std::unique_ptr<StagedSection> Parse(stream_in&) override { return nullptr; }
    void Commit(StagedSection&) override {}
    void Clear() override { ++counts_.clear; }

private:
    Counts& counts_;
};

class GameCommands : public test::GameCoreTest {
protected:
    // The installed hooks are members of this fixture, so they are taken out before the base class
    // tears the game down and before the members themselves are destroyed.
    void TearDown() override {
        install_sound_hooks(nullptr);
        install_layer_hooks(nullptr);
        GameCoreTest::TearDown();
    }

    // Runs a scenario of the given lines to its end over a freshly opened window; the
    // milliseconds it took.
    uint32_t RunScenario(const std::string& lines, const std::string& input = "") {
        Write("script/run.txt", lines);
        if (!input.empty()) SetInput(input);
        Restart();
        // Over the hooks the units installed.
        install_sound_hooks(&sound_);
        install_layer_hooks(&layers_);
        RunScript("Config <- { Movie = " + std::to_string(movie_setting_) + " };");
        MountPacks();
        OpenWindow();
        // Taken after the window is open, so the result covers the scenario and not the setup. The
        // unsigned subtraction stays right even if the tick counter wraps in between.
        uint32_t start = platform::tick_ms();
        GameMain::ScriptEval("run");
        return platform::tick_ms() - start;
    }

    // The time of the first trace line whose text after the first space begins with `text`, or -1
    // if there is none. For a line "1500 movie stop", Stamp("movie stop") gives 1500.
    long Stamp(const std::string& text) const {
        for (const auto& line : Trace()) {
            size_t space = line.find(' ');
            // In a line without a space, find gives npos and npos + 1 wraps to 0, so the
            // comparison starts at the beginning of the line.
            if (line.compare(space + 1, text.size(), text) == 0) return std::stol(line);
        }
        return -1;
    }

    int movie_setting_ = 0;
    // Declared before the two hooks that refer to it, so it is built first and destroyed last.
    Counts counts_;
    CountingSound sound_{counts_};
    CountingLayers layers_{counts_};
};

class MovieCommand : public GameCommands {
protected:
    void SetUp() override {
        GameCommands::SetUp();
        const auto& movie = test::movie_fixtures() / "tiny.mkv";
        // Copies also lie where the refused names could lead if they were resolved carelessly,
        // such as game/C:/x.mkv for "C:\x.mkv". A name that does not play was therefore turned
        // down, not merely missing.
        for (const char* place : {"game/x.mkv", "game/sub/x.mkv", "x.mkv", "game/C:/x.mkv"}) {
            std::filesystem::create_directories((root() / place).parent_path());
            std::filesystem::copy_file(movie, root() / place);
        }
        movie_setting_ = 1;
    }
};

TEST_F(MovieCommand, OnlyNamesInsideTheGameFolderPlay) {
    struct Case {
        const char* name;
        bool plays;
    } cases[] = {
        {"x.mkv", true},      {"sub\\x.mkv", true}, {"..\\x.mkv", false},
        {"C:\\x.mkv", false}, {"\\x.mkv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScenario(std::string(".movie ") + c.name + "\n");
        EXPECT_EQ(Stamp("movie play") >= 0, c.plays);
        // The sounds stop once even when the name is refused.
        EXPECT_EQ(counts_.stop_all, 1);
        counts_ = Counts{};
    }
}

TEST_F(MovieCommand, WithoutANameOrWithMoviesOffItOnlyStopsTheSounds) {
    struct Case {
        const char* line;
        int movie_setting;
    } cases[] = {{".movie", 1}, {".movie x.mkv", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        movie_setting_ = c.movie_setting;
        uint32_t took = RunScenario(std::string(c.line) + "\n");
        EXPECT_EQ(Stamp("movie play"), -1);
        EXPECT_EQ(counts_.stop_all, 1);
        EXPECT_LT(took, 100u) << "it waited";
        counts_ = Counts{};
    }
}

// The same key press is sent in every case; only the word after the name differs. "skipped" shows
// that the whole word has to match, not just its beginning.
TEST_F(MovieCommand, SkipLetsConfirmEndTheMovieInAnyLetterCase) {
    struct Case {
        const char* line;
        bool confirm_ends;
    } cases[] = {
        {".movie x.mkv skip", true},
        {".movie x.mkv SkIp", true},
        {".movie x.mkv", false},
        {".movie x.mkv skipped", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RunScenario(std::string(c.line) + "\n", "500 key RETURN\n");
        long t0 = Stamp("movie play");
        long stop = Stamp("movie stop");
        // Without a start time the bounds below would be measured from -1.
        ASSERT_GE(t0, 0);
        if (c.confirm_ends) {
            EXPECT_GE(stop, t0 + 1000);
            EXPECT_LE(stop, t0 + 1005);
        } else {
            // This also fails when no stop was traced, since Stamp then gives -1.
            EXPECT_GE(stop, t0 + 2000);
        }
    }
}

TEST_F(GameCommands, ResetClearsThePlayButKeepsTheGlobals) {
    RunScenario(".reset\n");
    EXPECT_EQ(counts_.stop_all, 1);
    EXPECT_EQ(counts_.clear, 1);
    GameScriptI& script = game_script();
    // The first and last index on each side of the border: 0 to 1999 are globals and survive a
    // reset, 2000 to 3999 go back to 0.
    for (uint32_t index : {0u, 1999u, 2000u, 3999u}) script.SetVar(index, 3);
    Write("script/again.txt", ".reset\n");
    // Evaluated directly, because RunScenario would restart the game and the values just set would
    // not be put to the test.
    GameMain::ScriptEval("again");
    EXPECT_EQ(script.GetVar(0), 3);
    EXPECT_EQ(script.GetVar(1999), 3);
    EXPECT_EQ(script.GetVar(2000), 0);
    EXPECT_EQ(script.GetVar(3999), 0);
}

TEST_F(GameCommands, QuitClosesTheWindowAndTheLoopsEnd) {
    // The call has to return by itself, with a second .quit still standing after the first.
    RunScenario(".quit\n.quit\n");
    EXPECT_TRUE(GameMain::InRestore());
    EXPECT_FALSE(GameMain::Pump(0, true));
    EXPECT_EQ(game_window().hwnd, nullptr);
}

}  // namespace
