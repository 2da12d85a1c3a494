// A fresh game folder G = T/game for each test, and runs of the game program in it through the
// run launcher: RUVIMA_GAME_DIR=G, the current folder G, a virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace test {

class GameRunTest : public ::testing::Test {
protected:
    GameRunTest();

    const std::filesystem::path& root() const { return temp_.path(); }
    const std::filesystem::path& game() const { return game_; }
    // Writes a file below G.
    void Write(const std::string& relative, const std::string& bytes) const;
    void WriteStart(const std::string& text) const { Write("script/start.txt", text); }

    GameRunOptions Options(const std::string& input = "") const;
    // Runs and fails the test when the run was a harness error.
    GameRunResult Run(const GameRunOptions& options) const;
    GameRunResult Run(const std::string& input = "") const { return Run(Options(input)); }

private:
    TempDir temp_;
    std::filesystem::path game_;
};

// The stamp of the first trace line whose text (after the stamp) starts with `text`, from
// line `from` on; -1 when there is none.
long stamp_of(const std::vector<std::string>& trace, const std::string& text, size_t from = 0);
// The index of that line; trace.size() when there is none.
size_t index_of(const std::vector<std::string>& trace, const std::string& text, size_t from = 0);

// The names in a folder, sorted; none when it is missing.
std::vector<std::string> folder_names(const std::filesystem::path& folder);

std::string file_bytes(const std::filesystem::path& path);

}  // namespace test
