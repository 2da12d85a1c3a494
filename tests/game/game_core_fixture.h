// In-process runs of the game core over the headless back end: the start-up list is run for
// each test over a fresh game folder (RUVIMA_GAME_DIR), with a trace, a virtual clock, a fresh
// script VM, and optional scripted input.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/startup_list.h"
#include "tests/support/temp_dir.h"

namespace test {

class GameCoreTest : public ::testing::Test {
protected:
    GameCoreTest();
    ~GameCoreTest() override;

    void SetUp() override { Restart(); }
    void TearDown() override;

    // Tears the units down and starts them again on a fresh headless run.
    void Restart();
    // Scripted input for the next Restart.
    void SetInput(const std::string& script);
    // Writes a file below the game folder G = T/game.
    void Write(const std::string& relative, const std::string& bytes) const;
    // Creates the game window and drains its start-up messages.
    void OpenWindow();
    std::vector<std::string> Trace() const;
    // Runs script statements on the game's VM (a "Config" table, a "SaveConfig"...).
    void RunScript(const std::string& statements);
    // The value of a script expression as an integer (0 when it is not a number).
    int ScriptNumber(const std::string& expression);

    const std::filesystem::path& root() const { return dir_.path(); }
    const std::filesystem::path& game() const { return game_; }

private:
    TempDir dir_;
    std::filesystem::path game_;
    ScopedEnv game_dir_;
    ScopedEnv trace_;
    ScopedEnv clock_;
    std::optional<ScopedEnv> input_;
    std::unique_ptr<StartupList> units_;
};

}  // namespace test
