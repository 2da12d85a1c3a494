// The demo's scenarios against the engine: after "start" has run the boot scripts, every
// scenario file compiles without a log line, the compiled code calls every command the game is
// meant to show, and the variable and constant names the files declare are in the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/resources.h"
#include "scenario/command.h"
#include "scenario/script_code.h"
#include "tests/demo/demo_folder.h"
#include "tests/game/game_core_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"
#include "tests/support/text.h"

namespace {

namespace fs = std::filesystem;

// Every keyword the demo must call at least once. "." is the line "..", "" the message text;
// "def" and "var" run nothing and are checked through the names they leave in the host.
const char* const kCalledKeywords[] = {
    "img",   "img0",   "img1",  "img2",   "img3", "img4",  "img5",  "img6",  "img7",
    "img8",  "img9",   "imgx",  "filter", ".",    "fade",  "wipe",  "page",  "wait",
    "shake", "flash",  "bgm",   "env",    "se",   "voice", "sound", "movie", "call",
    "load",  "system", "reset", "quit",   "",     "macro", "mode",  "choice"};

// The scenario names: every file of a "script" folder of the demo's sources.
std::vector<std::string> scenario_names() {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(RUVIMA_DEMO_SOURCES))
        if (entry.is_regular_file() && entry.path().parent_path().filename() == "script")
            names.insert(entry.path().stem().string());
    return {names.begin(), names.end()};
}

// The command hashes a compiled file calls, as encoded calls and as raw-byte calls.
std::set<uint32_t> called_hashes(const ScriptCode& code) {
    std::set<uint32_t> hashes;
    for (size_t pc = 0; pc < code.code.size(); pc += script_instruction_words(code.code[pc])) {
        const uint32_t op = script_word_op(code.code[pc]);
        if ((op == script_op::COM || op == script_op::CODE) && pc + 1 < code.code.size())
            hashes.insert(code.code[pc + 1]);
    }
    return hashes;
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A ".var ADDRESS names..." line: where each name should be, as the host numbers variables
// (values 0, global flags 1000, local values 2000, local flags 3000, plus the offset) and the
// name the host answers to ("@" for a global flag, "$" for a local one).
struct Placement {
    std::string query;
    int32_t index;
};
std::vector<Placement> placements_of(const std::vector<std::string>& words) {
    const std::string& address = words[1];
    const bool local = address[0] == 'L';
    const bool flag = address.size() > 1 && address[1] == 'F';
    int32_t index =
        std::stoi(address.substr(flag ? 2 : 1)) + (local ? 2000 : 0) + (flag ? 1000 : 0);
    std::vector<Placement> out;
    for (size_t i = 2; i < words.size(); ++i)
        out.push_back({(flag ? (local ? "$" : "@") : "") + words[i], index++});
    return out;
}

class DemoCoverage : public test::GameCoreTest {
protected:
    // The game's own save and settings folders stay inside the test's folder.
    DemoCoverage()
        : home_("HOME", (root() / "home").c_str()),
          data_("XDG_DATA_HOME", (root() / "data").c_str()),
          config_("XDG_CONFIG_HOME", (root() / "config").c_str()) {}

    // What the entry point does up to the title: mount, read the static data, run "start".
    void SetUp() override {
        for (const char* dir : {"home", "data", "config"}) fs::create_directories(root() / dir);
        test::assemble_demo_folder(RUVIMA_DEMO_CONTENT, RUVIMA_DEMO_GAME, RUVIMA_SDL_PROGRAM,
                                   game());
        GameCoreTest::SetUp();
        OpenWindow();
        MountPacks();
        GameMain::LoadStatic();
        GameScriptI& script = game_script();
        script.Load("start");
        for (int step = 0; step < 100 && top_file() != "title"; ++step) {
            const std::string raised = test::raised_message([&] { script.Step(); });
            ASSERT_EQ(test::cp932_to_utf8(raised), "")
                << "while \"start\" ran: " << join(log_.lines());
        }
        ASSERT_EQ(top_file(), "title") << join(log_.lines());
        // The scripts' own event lines ("print") share the capture with the log.
        for (const std::string& line : log_.lines())
            if (line.rfind("demo: ", 0) != 0) boot_log_.push_back(line);
        log_.clear();
    }

    static std::string top_file() {
        const auto& running = game_script().instances();
        return running.empty() ? std::string() : running.back()->name();
    }
    // The lines as UTF-8, one a line, for failure messages.
    static std::string join(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += test::cp932_to_utf8(line) + "\n";
        return text;
    }

    test::LogCapture log_;
    std::vector<std::string> boot_log_;

private:
    test::ScopedEnv home_;
    test::ScopedEnv data_;
    test::ScopedEnv config_;
};

TEST_F(DemoCoverage, EveryScenarioCompilesAndEveryKeywordIsCalled) {
    const std::vector<std::string> names = scenario_names();
    ASSERT_FALSE(names.empty());
    std::set<uint32_t> called;
    GameScriptI& script = game_script();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The engine's own path: read through the resources, compiled, pushed as a running file
        // that never steps.
        EXPECT_EQ(test::cp932_to_utf8(test::raised_message([&] { script.Call(name); })), "");
        EXPECT_EQ(join(log_.lines()), "") << "logged while compiling " << name;
        log_.clear();
        if (script.instances().empty() || script.instances().back()->name() != name) continue;
        const std::set<uint32_t> hashes = called_hashes(*script.codes().back());
        called.insert(hashes.begin(), hashes.end());
    }
    for (const char* keyword : kCalledKeywords) {
        SCOPED_TRACE(std::string("keyword \"") + keyword + "\"");
        ScriptCommand* command = nullptr;
        EXPECT_EQ(test::cp932_to_utf8(
                      test::raised_message([&] { command = ScriptCommand::Find(keyword); })),
                  "")
            << "not registered after the boot scripts";
        if (command) {
            EXPECT_EQ(command->hash(), CommandHash(keyword));
        }
        EXPECT_TRUE(called.count(CommandHash(keyword))) << "no scenario calls it";
    }
    EXPECT_EQ(join(boot_log_), "") << "logged while \"start\" ran the boot scripts";
}

TEST_F(DemoCoverage, HostHoldsEveryDeclaredName) {
    int declared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(RUVIMA_DEMO_SOURCES)) {
        if (!entry.is_regular_file() || entry.path().parent_path().filename() != "script") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            const std::vector<std::string> words = words_of(line);
            if (words.size() >= 2 && words[0] == ".def") {
                SCOPED_TRACE(line);
                ++declared;
                int32_t value = -1;
                EXPECT_TRUE(game_script().FindConst(words[1], value));
                EXPECT_EQ(value, words.size() > 2 ? std::stoi(words[2]) : 0);
            } else if (words.size() >= 3 && words[0] == ".var") {
                SCOPED_TRACE(line);
                for (const Placement& placed : placements_of(words)) {
                    ++declared;
                    int32_t index = -1;
                    EXPECT_TRUE(game_script().VarID(placed.query, index)) << placed.query;
                    EXPECT_EQ(index, placed.index) << placed.query;
                }
            }
        }
    }
    EXPECT_GT(declared, 0);
    EXPECT_EQ(join(log_.lines()), "");
}

}  // namespace
