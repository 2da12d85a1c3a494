// The SDL program in a real X window (Xvfb with openbox, dummy audio), in a fresh game folder:
// the settled title equals run 1's headless title snapshot, the first page after a click on
// the start button matches its snapshot outside the animated cursor, and SIGTERM ends the game
// cleanly.
#include <gtest/gtest.h>

#include <string>

#include "demo/gen/pictures.h"
#include "tests/demo/demo_folder.h"
#include "tests/demo/run_tool.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoWindow, DISABLED_xvfb_sdl) {
    test::TempDir temp;
    const fs::path game = temp.path() / "game";
    const fs::path grabs = temp.path() / "grabs";
    test::assemble_demo_folder(RUVIMA_DEMO_CONTENT, RUVIMA_DEMO_GAME, RUVIMA_SDL_PROGRAM, game);
    const mkdemo::button_place& start = mkdemo::title_buttons[0];
    ASSERT_EQ(std::string(start.name), "start");
    const fs::path tests = RUVIMA_DEMO_TESTS;
    // A runtime folder of its own: without one the single-instance lock falls back to a file
    // in the shared temporary folder, which another run of the same user would hold.
    fs::create_directories(temp.path() / "runtime");
    test::ToolResult run = test::run_tool(
        {"HOME=" + (temp.path() / "home").string(),
         "XDG_DATA_HOME=" + (temp.path() / "data").string(),
         "XDG_CONFIG_HOME=" + (temp.path() / "config").string(),
         "XDG_RUNTIME_DIR=" + (temp.path() / "runtime").string(), "timeout", "120", "xvfb-run",
         "-a", "-s", "-screen 0 1920x1200x24", (tests / "xvfb-sdl-run").string(), game.string(),
         grabs.string(), std::to_string(start.x + start.w / 2),
         std::to_string(start.y + start.h / 2)});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("exit 0"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(game / "ERROR.txt"));

    const fs::path golden = tests / "golden";
    test::ToolResult title = test::run_tool({RUVIMA_PNGCMP, (golden / "title.png").string(),
                                             (grabs / "title.png").string(), "--ignore-alpha"});
    EXPECT_EQ(title.status, 0) << title.output;
    test::ToolResult page = test::run_tool({RUVIMA_PNGCMP, (golden / "ch1-first.png").string(),
                                            (grabs / "ch1-first.png").string(), "--regions",
                                            (tests / "regions/ch1-first.txt").string(),
                                            "--ignore-alpha", "--skip-volatile"});
    EXPECT_EQ(page.status, 0) << page.output;
}

}  // namespace
