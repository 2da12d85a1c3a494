/*
 * Runs the Screen script class against the real game screen and reads the result back with
 * pixel(). The first tests cover fills, drawing and calls with a foreign instance; the last one
 * writes two PNG files and checks which picture each of two Screen objects renders.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/game_main.h"
#include "tests/api/script_api_fixture.h"
#include "tests/image/png_fixture.h"

namespace {

class ScreenClass : public test::ScriptApi {
protected:
    uint32_t pixel(int x, int y) {
        // Copying the four bytes avoids reading them through a pointer of another type. On a
        // little-endian machine the first byte becomes the lowest, so the value reads as
        // 0xAARRGGBB.
        uint32_t value = 0;
        std::memcpy(&value, GameMain::screen().PixelAt(x, y), 4);
        return value;
    }
};

TEST_F(ScreenClass, FillsWriteTheGameScreen) {
    // The top byte 0x11 comes back as given; Fill on a Screen does not force the pixel opaque.
    run("s <- Screen(); s.Fill(0x11223344);");
    EXPECT_EQ(pixel(0, 0), 0x11223344u);
    run("s.Fill(0x55667788, 0);");  // alpha 0 changes nothing
    EXPECT_EQ(pixel(1279, 719), 0x11223344u);
    // A rectangle reaching past the edges is clipped, and a negative size runs through without an
    // error.
    run("s.FillRect(-100, -100, 5000, 5000, 0xFF00FF00); s.FillRect(0, 0, -5, -5, 0);");
    EXPECT_EQ(pixel(640, 360), 0xFF00FF00u);
    run("s.Clear();");
    EXPECT_EQ(pixel(640, 360), 0u);
}

TEST_F(ScreenClass, DrawAddsTheSpritesOffsetsAndClips) {
    // The sprite's own offset is added to the position: 10 + 3 = 13 and 20 + 4 = 24. The huge
    // positions must end without an error, although 2147483647 plus the width 4 no longer fits a
    // 32-bit int.
    run("local p = Sprite(1, 1); p.Fill(0xFF0000); p.x = 3; p.y = 4; local s = Screen(); "
        "s.Clear(); s.Draw(p, 10, 20); s.Draw(Sprite(4, 4), 2000000000, -2000000000);"
        "s.Draw(Sprite(4, 4), 2147483647, 2147483647);");
    EXPECT_EQ(pixel(13, 24) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(pixel(10, 20), 0u);
    EXPECT_EQ(error_of("Screen().Draw(Timer());"), "Sprite expected");
}

TEST_F(ScreenClass, ForeignConstructorsLeaveTheScreenWorking) {
    run("sc <- Screen();");
    // The refused constructor must leave the native object of sc in place; Render and Commit below
    // show that it still works.
    EXPECT_EQ(error_of("Timer.constructor.call(sc);"), "constructor needs a Timer instance");
    EXPECT_EQ(error_of("Timer.Get.call(sc);"), "Timer expected");
    run("sc.Render(); sc.Commit();");
    EXPECT_FALSE(truth("sc.Render()"));
}

TEST_F(ScreenClass, GlyphPrintsOntoTheGameScreenThroughAScreen) {
    run("Screen().Clear(); local g = Glyph(); g.Size = 24; g.Print(Screen(), \"x\", 0, 0);"
        "::pos <- g.PosX;");
    EXPECT_GT(number("pos"), 0);
    // The shape of the letter depends on the font, so any pixel that is not zero in the top left
    // 32x32 area will do.
    bool drawn = false;
    for (int y = 0; y < 32 && !drawn; ++y)
        for (int x = 0; x < 32 && !drawn; ++x) drawn = pixel(x, y) != 0;
    EXPECT_TRUE(drawn);
}

}  // namespace

namespace {

std::string solid_png(char r, char g, char b) {
    fixture::png_desc desc;
    desc.width = 4;
    desc.height = 4;
    std::string row;
    // The braces keep zero bytes, which a C string would drop. Each row is 4 pixels of 3 bytes.
    for (int x = 0; x < 4; ++x) row += std::string{r, g, b};
    desc.rows.assign(4, row);
    return fixture::png_file(desc);
}

TEST_F(ScreenClass, AnOlderScreenStillBlendsItsOwnPictures) {
    Write("image/back/Bred.png", solid_png('\xFF', 0, 0));
    Write("image/back/Bblue.png", solid_png(0, 0, '\xFF'));
    // first is made while Bred is assigned and second after Bblue. After the sleep first.Render()
    // returns false and still shows red, so a Screen keeps its pictures when others are assigned
    // later.
    run("Config <- { Effect = 1 }; AssignImage(\"Bred\"); first <- Screen();"
        "AssignImage(\"Bblue\"); second <- Screen(); Sleep(1000);");
    run("::r1 <- first.Render();");
    EXPECT_FALSE(truth("r1"));
    EXPECT_EQ(pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
    run("second.Render();");
    EXPECT_EQ(pixel(0, 0) & 0xFFFFFFu, 0x0000FFu);
}

}  // namespace
