// The layers in-process over the headless back end and the start-up list, with the pictures of
// layer_pictures.h in the game folder, the packs mounted, effects on, an "ImageHook" that
// gives every word back, and the window open.
#pragma once
#include <cstdint>
#include <string>

#include "image/image.h"
#include "tests/game/game_core_fixture.h"

namespace test {

class StageTest : public GameCoreTest {
protected:
    void SetUp() override;
    // "Effect" of the scripts' "Config", the only setting the stage reads.
    void SetEffect(int effect);
    // Runs scenario lines to their end as a file of their own.
    void RunLines(const std::string& lines);
    // 0xAARRGGBB of the game screen's pixel.
    static uint32_t ScreenPixel(int x, int y);
    static uint32_t PixelOf(const Image& image, int x, int y);

private:
    int files_ = 0;
};

}  // namespace test
