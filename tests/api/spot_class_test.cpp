/*
 * Checks the Spot script class from both sides: scripts write its properties, and the tests read
 * them back by script or in the native Spot that spot() returns. The native view shows what a
 * script cannot see at once, such as the flag values and pixels shared between a spot and a
 * sprite.
 */
#include "api/spot_class.h"

#include <gtest/gtest.h>

#include "tests/api/script_api_fixture.h"
#include "tests/squirrel/veltra_fixture.h"

namespace {

class SpotClass : public test::ScriptApi {
protected:
    Spot& spot(const std::string& global) { return native<Spot>(global, SpotTypeTag()); }
};

TEST_F(SpotClass, NewSpotIsEmptyAndUnflagged) {
    run("p <- Spot();");
    EXPECT_TRUE(
        truth("p.name == \"\" && p.id == 0 && p.x == 0 && p.y == 0 && !p.is_visible"
              " && !p.is_enable && !p.is_active && !p.normal.avail"));
}

TEST_F(SpotClass, FlagsTakeOnlyBoolsAndChangeNothingElse) {
    // An integer does not count as true here, unlike the switches of Glyph.
    run("p <- Spot(); p.is_visible = 1;");
    EXPECT_FALSE(truth("p.is_visible"));
    run("p.is_visible = true;");
    EXPECT_TRUE(truth("p.is_visible"));
    run("p.is_visible = false; p.is_enable = true; p.is_active = true;");
    EXPECT_FALSE(truth("p.is_visible"));
    EXPECT_EQ(spot("p").enable_flag, 1);
    EXPECT_EQ(spot("p").active_flag, 1);
}

TEST_F(SpotClass, NumbersAndNameAreFieldsOnly) {
    // A value of the wrong type is not skipped but clears the field: name was "ok" and ends up
    // empty after the 5.
    run("p <- Spot(); p.mask = Sprite(3, 3); p.x = 7; p.y = true; p.id = 4; p.name = \"ok\";"
        "p.name = 5;");
    EXPECT_EQ(text("p.x + \" \" + p.y + \" \" + p.id + \" [\" + p.name + \"]\""), "7 0 4 []");
    EXPECT_EQ(spot("p").mask.x, 0);  // writing x moves no image
}

TEST_F(SpotClass, StateImagesShareTheirPixelsWithScriptSprites) {
    // Every read of p.hover makes a new sprite object, so a and b differ. The offset was copied on
    // assignment, so setting s.x afterwards does not reach the spot.
    run("p <- Spot(); s <- Sprite(3, 3); p.hover = s; s.x = 9; a <- p.hover; b <- p.hover;");
    EXPECT_TRUE(truth("a != b && a.width == 3 && a.x == 0"));
    run("a.Fill(0x123456);");
    // Blue is stored first, so byte 0 of the colour 0x123456 is 0x56.
    EXPECT_EQ(spot("p").hover.Data()[0], 0x56);  // drawn through the copy, seen in the spot
    EXPECT_EQ(text("s.width + \" \" + b.width"), "3 3");
}

TEST_F(SpotClass, MoveShiftsTheMovingImagesOnly) {
    // Move adds (10, -2) to the offset of the mask. The popup image stays at 0 and the spot's own
    // x stays at 7.
    run("p <- Spot(); p.mask = Sprite(3, 3); p.popup = Sprite(1, 1); p.x = 7; p.Move(10, -2);");
    EXPECT_EQ(text("p.mask.width + \" \" + p.mask.x + \" \" + p.mask.y + \" \" + p.popup.x"
                   " + \" \" + p.x"),
              "3 10 -2 0 7");
}

TEST_F(SpotClass, WrongNamesAndValuesFail) {
    run("p <- Spot();");
    // An error inside a plain assignment reaches the script as the VM's index text. Calling _set
    // directly shows the underlying message.
    expect_errors({
        {"p._get(\"Name\");", "unknown property Name"},
        {"p._set(\"Name\", \"x\");", "unknown property Name"},
        {"p._set(\"mask\", 5);", "Sprite expected"},
        {"p._set(\"mask\", Timer());", "Sprite expected"},
        {"p.mask = Timer();", "the index 'mask' does not exist"},
        {"p.Move(5);", ""},
        {"p.x = 1.5;", "the index 'x' does not exist"},  // the mask refuses a float
        {"Spot.Move.call(Timer(), 1, 1);", "Spot expected"},
        {"Spot.constructor.call(Sprite());", "constructor needs a Spot instance"},
    });
    EXPECT_EQ(error_of("local n = p.Name;"), "the index 'Name' does not exist");
}

}  // namespace
