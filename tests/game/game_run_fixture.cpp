/*
 * Prepares game folders, runs the program in them and reads back what a run left: its trace,
 * folder listings and file bytes. A test writes its files first, then takes Options, alters them
 * if need be and passes them to Run; index_of and stamp_of then search the returned trace.
 */
#include "tests/game/game_run_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace test {

GameRunTest::GameRunTest() : game_(temp_.path() / "game") {
    std::filesystem::create_directories(game_);
}

void GameRunTest::Write(const std::string& relative, const std::string& bytes) const {
    temp_.write("game/" + relative, bytes);
}

GameRunOptions GameRunTest::Options(const std::string& input) const {
    GameRunOptions options;
    options.program = RUVIMA_HEADLESS_PROGRAM;
    options.root = root();
    options.game_dir = game_;
    options.input = input;
    return options;
}

GameRunResult GameRunTest::Run(const GameRunOptions& options) const {
    GameRunResult result = run_game(options);
    EXPECT_FALSE(result.harness_error()) << "status " << result.status;
    return result;
}

size_t index_of(const std::vector<std::string>& trace, const std::string& text, size_t from) {
    for (size_t i = from; i < trace.size(); ++i) {
        // The text begins after the first space and is matched as a prefix: in "2000 window
        // destroy" the space is at 4, so the comparison starts at 5. A line without a space is
        // passed over.
        size_t space = trace[i].find(' ');
        if (space != std::string::npos && trace[i].compare(space + 1, text.size(), text) == 0)
            return i;
    }
    return trace.size();
}

long stamp_of(const std::vector<std::string>& trace, const std::string& text, size_t from) {
    size_t at = index_of(trace, text, from);
    // std::stol stops at the space after the stamp, so "2000 window destroy" gives 2000.
    return at < trace.size() ? std::stol(trace[at]) : -1;
}

std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a missing folder gives an empty range instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace test
