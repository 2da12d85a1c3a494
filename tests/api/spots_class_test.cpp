/*
 * Checks the Spots script class, the script side of SpotMap. Most tests start with make_menu,
 * which fills the map from layers made in memory, then change it by script and read the native
 * map. Bind gives a spot the id by which Visible, Enable, Active and Remove find it later, so it
 * has to run first in those tests.
 */
#include <gtest/gtest.h>

#include "api/veltra_class.h"
#include "stage/spot_map.h"
#include "tests/api/script_api_fixture.h"

namespace {

class SpotsClass : public test::ScriptApi {
protected:
    SpotMap& map(const std::string& global) {
        return native<SpotMap>(global, VeltraClass<SpotMap>::TypeTag());
    }
    // A map holding the spots "ok" and "cancel", both hidden as after a load.
    void make_menu() {
        run("m <- Spots();");
        Frames picture;
        // The layer name carries a leading "=" that the spot's name does not: "=ok" is bound as
        // "ok".
        for (const char* name : {"=ok", "=cancel"}) {
            Frame layer;
            layer.name = name;
            layer.Create(4, 4, 4);
            picture.frames.push_back(layer);
        }
        map("m").BuildFromLayers(picture);
        map("m").VisibleAll(false);
    }
};

TEST_F(SpotsClass, BindShowsAndEnablesSpotsOfThatName) {
    make_menu();
    run("m.Bind(\"ok\", 1);");
    const Spot& ok = map("m").spots[0];
    EXPECT_EQ(ok.id, 1);
    EXPECT_EQ(ok.visible_flag, 1);
    EXPECT_EQ(ok.enable_flag, 1);
    EXPECT_EQ(map("m").spots[1].visible_flag, 0);
}

TEST_F(SpotsClass, LoadHidesEverySpotAndVisibleAllShowsThem) {
    make_menu();
    // Loading a picture that does not exist keeps both spots and their ids but hides them, which
    // is why Visible(2) still finds "cancel".
    run("m.Bind(\"ok\", 1); m.Bind(\"cancel\", 2); m.Load(\"nosuch\");");
    EXPECT_EQ(map("m").spots.size(), 2u);
    for (const Spot& spot : map("m").spots) EXPECT_EQ(spot.visible_flag, 0);
    run("m.Visible(2);");
    EXPECT_EQ(map("m").spots[1].visible_flag, 1);
    EXPECT_EQ(map("m").spots[0].visible_flag, 0);
    run("m.VisibleAll(); m.EnableAll(false);");
    for (const Spot& spot : map("m").spots) {
        EXPECT_EQ(spot.visible_flag, 1);
        EXPECT_EQ(spot.enable_flag, 0);
    }
}

TEST_F(SpotsClass, FlagsDefaultToOnForAnyNonBool) {
    make_menu();
    // An omitted flag means on, so false has to be passed to switch anything off.
    run("m.SwitchMode(false);");
    EXPECT_EQ(map("m").switch_mode, 0);
    run("m.SwitchMode();");
    EXPECT_EQ(map("m").switch_mode, 1);
    // Bind has already shown and enabled the spot, so the two false calls have something to undo.
    run("m.Bind(\"ok\", 3); m.Enable(3, false);");
    EXPECT_EQ(map("m").spots[0].enable_flag, 0);
    run("m.Active(3); m.Visible(3, false);");
    EXPECT_EQ(map("m").spots[0].active_flag, 1);
    EXPECT_EQ(map("m").spots[0].visible_flag, 0);
}

TEST_F(SpotsClass, IndexingHandsOutUnconnectedCopiesAddingMissingSpots) {
    make_menu();
    // "OK " finds "ok", so case and the trailing space do not matter. "new" and 7 match nothing
    // and are each added, which takes the map from 2 spots to 4, the last one with id 7.
    run("m.Bind(\"ok\", 1); local p = m[\"OK \"]; p.x = 99; ::seen <- p.id + \" \" + p.is_visible;"
        "local q = m[\"new\"]; ::fresh <- q.name + \" \" + q.is_visible; local r = m[7];");
    EXPECT_EQ(text("seen"), "1 true");
    EXPECT_EQ(text("fresh"), "new false");
    ASSERT_EQ(map("m").spots.size(), 4u);
    EXPECT_NE(map("m").spots[0].x, 99);
    EXPECT_EQ(map("m").spots[3].id, 7);
}

TEST_F(SpotsClass, AddTakesSpotsAndAddSpriteTakesSpritesOnly) {
    make_menu();
    // Timer() is an instance, so it passes the parameter check and is then ignored without an
    // error. The integer 5 below is refused by that check.
    run("local s = Spot(); s.name = \"extra\"; s.normal = Sprite(2, 2); m.Add(s);"
        "m.AddSprite(Timer()); m.AddSprite(Sprite(5, 5));");
    ASSERT_EQ(map("m").spots.size(), 3u);
    EXPECT_EQ(map("m").spots[2].name, "extra");
    // The spot was given only a normal image of width 2, and Add derived the mask from it.
    EXPECT_EQ(map("m").spots[2].mask.Width(), 2);  // completed
    ASSERT_EQ(map("m").sprites.size(), 1u);
    EXPECT_EQ(map("m").sprites[0].Width(), 5);
    expect_errors({
        {"m.Add(Timer());", "Spot expected"},
        {"m.AddSprite(5);", ""},
        {"m.Load(5);", ""},
        {"Spots.Bind.call(Timer(), \"ok\", 1);", "Spots expected"},
    });
}

TEST_F(SpotsClass, RemoveTakesAnIdOrAName) {
    make_menu();
    run("m.Bind(\"cancel\", 2); m.Remove(2);");
    ASSERT_EQ(map("m").spots.size(), 1u);
    run("m.Remove(\"ok\");");
    EXPECT_TRUE(map("m").spots.empty());
}

TEST_F(SpotsClass, HitPositionsScaleWithoutOverflow) {
    make_menu();
    SpotMap& m = map("m");
    // The hit is written straight into the map, so no pointer input is needed.
    m.hit_id = 1;
    m.hit_x = 10;
    m.hit_width = 40;
    m.hit_y = 10;
    m.hit_height = 20;
    // Each result is offset times scale over size: 10 * 100 / 40 = 25 and 10 * 100 / 20 = 50. With
    // 1 << 30 the product is 10737418240, too large for 32 bits, yet the result 268435456 fits.
    EXPECT_EQ(text("m.GetPosH(100) + \" \" + m.GetPosV(100) + \" \" + m.GetPosH(1 << 30)"),
              "25 50 268435456");
}

}  // namespace
