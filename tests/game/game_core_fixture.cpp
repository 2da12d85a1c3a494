/*
 * Runs the game core inside the test process: the constructor sets up a temporary game folder and
 * the environment, and Restart then builds the start-up list over them. SetInput only changes the
 * environment, so a Restart has to follow before the script is played.
 */
#include "tests/game/game_core_fixture.h"

#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_window.h"
#include "platform/headless/headless.h"
#include "squirrel/sq_holder.h"
#include "tests/squirrel/veltra_fixture.h"
#include "tests/support/run_game.h"

namespace test {

GameCoreTest::GameCoreTest()
    : game_(dir_.path() / "game"),
      game_dir_("RUVIMA_GAME_DIR", game_.c_str()),
      trace_("RUVIMA_HEADLESS_TRACE", (dir_.path() / "trace.txt").c_str()),
      clock_("RUVIMA_HEADLESS_CLOCK", "virtual") {
    std::filesystem::create_directories(game_);
}

GameCoreTest::~GameCoreTest() = default;

void GameCoreTest::TearDown() {
    units_.reset();
    platform::headless::restart();
}

void GameCoreTest::Restart() {
    // The old list must be gone before the headless back end restarts and the new list is built;
    // assigning to units_ alone would build the new one while the old still lives.
    units_.reset();
    platform::headless::restart();
    units_ = std::make_unique<StartupList>();
}

void GameCoreTest::SetInput(const std::string& script) {
    dir_.write("input.txt", script);
    input_.reset();
    input_.emplace("RUVIMA_HEADLESS_INPUT", (dir_.path() / "input.txt").c_str());
}

void GameCoreTest::Write(const std::string& relative, const std::string& bytes) const {
    dir_.write("game/" + relative, bytes);
}

void GameCoreTest::OpenWindow() {
    game_window().Create();
    GameMain::Pump(0, true);
}

std::vector<std::string> GameCoreTest::Trace() const {
    return read_lines(dir_.path() / "trace.txt");
}

void GameCoreTest::RunScript(const std::string& statements) {
    std::string error;
    ASSERT_TRUE(run_script(*SQ_::vm(), statements, &error)) << error;
}

int GameCoreTest::ScriptNumber(const std::string& expression) {
    Veltra::Section section(SQ_::vm()->vm());
    push_value(*SQ_::vm(), expression);
    return SQ_::vm()->NumberAt(-1);
}

}  // namespace test
