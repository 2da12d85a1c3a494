// A game folder in a fresh temporary folder, with the game core running over it: T/game is the
// program folder (RUVIMA_GAME_DIR) and the current folder, the user's folders lie under T, and
// the packs are mounted. Everything the core did is torn down afterwards.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace test {

class GameFolder {
public:
    GameFolder();
    ~GameFolder();

    const std::filesystem::path& root() const { return temp.path(); }
    std::filesystem::path game() const { return temp.path() / "game"; }
    // Writes below the game folder.
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    // The names in a folder below the game folder, sorted.
    std::vector<std::string> names_in(const std::string& relative) const;

private:
    TempDir temp;
    ScopedEnv game_dir;
    ScopedEnv home, data_home, config_home, documents;
    ScopedCurrentDir current;
};

}  // namespace test
