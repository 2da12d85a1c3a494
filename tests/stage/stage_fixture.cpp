/*
 * Prepares a game with its pictures, scripts and window for each stage test, and gives the tests
 * short ways to run scenario lines and read pixels. SetUp writes the files and sets the scripts'
 * hook and configuration before it mounts the packs and opens the window.
 */
#include "tests/stage/stage_fixture.h"

#include <cstring>

#include "game/game_main.h"
#include "game/resources.h"
#include "tests/stage/layer_pictures.h"

namespace test {

void StageTest::SetUp() {
    GameCoreTest::SetUp();
    write_stage_fixtures(
        [this](const std::string& path, const std::string& bytes) { Write(path, bytes); });
    RunScript("function ImageHook(word) { return word; }");
    SetEffect(1);
    MountPacks();
    OpenWindow();
}

void StageTest::SetEffect(int effect) {
    // Replaces the whole Config table, so no other setting in it survives a call.
    RunScript("Config <- { Effect = " + std::to_string(effect) + " };");
}

void StageTest::RunLines(const std::string& lines) {
    // The counter gives each call a new file name, "lines1", then "lines2", so no earlier script
    // is overwritten.
    const std::string name = "lines" + std::to_string(++files_);
    Write("script/" + name + ".txt", lines);
    GameMain::ScriptEval(name.c_str());
}

uint32_t StageTest::PixelOf(const Image& image, int x, int y) {
    uint32_t pixel = 0;
    // On a little-endian machine the bytes B, G, R, A read as 0xAARRGGBB.
    std::memcpy(&pixel, image.PixelAt(x, y), 4);
    return pixel;
}

uint32_t StageTest::ScreenPixel(int x, int y) { return PixelOf(GameMain::screen(), x, y); }

}  // namespace test
