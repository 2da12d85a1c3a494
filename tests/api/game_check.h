// Whole runs of ruvima-headless for the Script API: each check gets a fresh game folder G
// holding the common files (start.txt, title.txt, the boot prelude, the PSDs), its own files
// and an empty save/, and reads back what the run wrote. Stderr lines and ERROR.txt messages
// that a baseline run (main.txt holding only ".quit") writes too are left out.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace test {

struct ApiRun {
    int status = -1;
    std::vector<std::string> stderr_lines;  // S
    std::vector<std::string> errors;        // E: ERROR.txt messages after their time stamps
    // The largest resident set of any child this test process has waited for, in KiB: each
    // check runs in a process of its own, so that is this run or the baseline run.
    long peak_rss_kib = 0;
    std::vector<std::string> trace;  // only when asked for
};

struct ApiRunSettings {
    std::string input;
    // NAME=VALUE settings on top of the launcher's.
    std::vector<std::string> environment;
    bool trace = false;
};

class GameCheck : public ::testing::Test {
protected:
    GameCheck();

    const std::filesystem::path& game() const { return game_; }
    void Write(const std::string& relative, const std::string& bytes) const;
    // system/boot.txt: the prelude, then `more`.
    void Boot(const std::string& more) const;
    // script/main.txt running the block B as one "system" command, then quitting.
    void Block(const std::string& block) const;
    std::string SaveFile(const std::string& name) const;
    // Pixel (x, y) of a PNG in save/ as 0xAARRGGBB; 0 when it cannot be read.
    uint32_t SavedPixel(const std::string& name, int x, int y) const;

    ApiRun Run(const std::string& input = "") const;
    ApiRun Run(const ApiRunSettings& settings) const;

private:
    TempDir temp_;
    std::filesystem::path game_;
};

// Writes the common files into the folder "game" of `dir`.
void write_common_files(const TempDir& dir);

}  // namespace test
