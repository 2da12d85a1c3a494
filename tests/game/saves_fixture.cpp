/*
 * Points the environment at folders made under one temporary folder and only then starts the game
 * core, so the core finds the test's folders in place of the user's. Relative paths are joined
 * below game, so "../x" names a file beside it.
 */
#include "tests/game/saves_fixture.h"

#include "game/game_core.h"
#include "game/resources.h"
#include "platform/headless/headless.h"

namespace test {
namespace {

std::string made(const TempDir& temp, const char* name) {
    std::filesystem::create_directories(temp.path() / name);
    return (temp.path() / name).string();
}

}  // namespace

GameFolder::GameFolder()
    : game_dir("RUVIMA_GAME_DIR", made(temp, "game").c_str()),
      home("HOME", made(temp, "home").c_str()),
      data_home("XDG_DATA_HOME", made(temp, "data").c_str()),
      config_home("XDG_CONFIG_HOME", made(temp, "config").c_str()),
      documents("XDG_DOCUMENTS_DIR", made(temp, "documents").c_str()),
      current(temp.path() / "game") {
    platform::headless::restart();
    init_game_core();
    MountPacks();
}

// The core stops here, while the environment and the temporary folder still stand; the members
// undo those afterwards.
GameFolder::~GameFolder() { exit_game_core(); }

void GameFolder::write(const std::string& relative, const std::string& bytes) const {
    temp.write("game/" + relative, bytes);
}

std::string GameFolder::read(const std::string& relative) const {
    return temp.read("game/" + relative);
}

std::vector<std::string> GameFolder::names_in(const std::string& relative) const {
    return sorted_names(game() / relative);
}

}  // namespace test
