/*
 * Checks how a SpotMap is built from named layers, hit-tested and drawn, using small one-colour
 * pictures whose pixels show which image was used. The tests build spots either from layer names
 * or by Add, then set flags directly on the entries of map.spots. Check comes before Draw and
 * GetPosH or GetPosV wherever hovering or a position matters, because the map remembers the last
 * hit and those calls depend on it. Names are compared through case folding that leaves
 * double-byte characters alone, which the last test checks by itself.
 */
#include "stage/spot_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp932/cp932.h"
#include "tests/stage/pictures.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGrey = 0xFF808080, kWhite = 0xFFFFFFFF, kBlue = 0xFF0000FF,
                   kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00, kBlack = 0xFF000000;

using test::pixel;

Sprite picture(uint32_t colour, int x, int y, int w, int h) {
    return test::solid_picture(colour, x, y, w, h);
}

// Makes one 4 x 4 frame per name in the order given, so that file.frames[i] belongs to names[i]
// when a test compares pixel buffers.
Frames layers(const std::vector<std::string>& names) {
    Frames picture_file;
    for (const std::string& name : names) {
        Frame frame;
        // Assigns just the Sprite part of the frame; the name is set separately on the next line.
        static_cast<Sprite&>(frame) = picture(kRed, 0, 0, 4, 4);
        frame.name = name;
        picture_file.frames.push_back(frame);
    }
    return picture_file;
}

TEST(SpotMap, LayersFillTheStatesOfSpotsNamedAfterTheirPrefix) {
    struct Case {
        std::vector<std::string> layers;
        std::vector<std::string> spots;
    };
    // The spot names drop the prefix and the outer spaces, and names that differ only in letter
    // case share one spot: "=ok", "= ok " and "=OK" all end in "ok". A layer without a known
    // prefix, such as "" or "x", makes no spot, while a bare prefix makes one with an empty name.
    const Case cases[] = {
        {{"=ok", "+ok", "*ok", "= ok ", "=OK"}, {"ok"}},
        // The trail bytes 5A and 7A are not letters: two buttons.
        {{"=セット", "=ホット"}, {"セット", "ホット"}},
        {{"", "x", "#a", "=a", "!a"}, {"a"}},
        {{"=", "-"}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers[0]);
        SpotMap map;
        const Frames file = layers(c.layers);
        map.BuildFromLayers(file);
        ASSERT_EQ(map.spots.size(), c.spots.size());
        for (size_t i = 0; i < c.spots.size(); ++i) {
            const Spot& spot = map.spots[i];
            EXPECT_EQ(spot.name, c.spots[i]);
            EXPECT_EQ(spot.visible_flag, 1);
            EXPECT_EQ(spot.enable_flag, 0);
            EXPECT_EQ(spot.active_flag, 0);
            EXPECT_EQ(spot.id, 0);
            // None of these cases ends with active pixels of its own, so the active state shares
            // the buffer of the normal one.
            EXPECT_EQ(spot.active.Data(), spot.normal.Data());
        }
    }
    SpotMap map;
    // The frames are kept in a variable so that their buffers are still there to be compared by
    // address after the build.
    const Frames file = layers({"=ok", "+ok", "*ok", "= ok ", "=OK"});
    map.BuildFromLayers(file);
    const Spot& spot = map.spots[0];
    EXPECT_EQ(spot.normal.Data(), file.frames[4].Data());  // pixels shared, the last one wins
    EXPECT_EQ(spot.hover.Data(), file.frames[1].Data());
    EXPECT_EQ(spot.mask.Data(), file.frames[2].Data());
    EXPECT_EQ(spot.disable.Data(), nullptr);
    EXPECT_EQ(spot.popup.Data(), nullptr);
    EXPECT_EQ(spot.label.Data(), nullptr);
    // The spot's own position is not the corner of its picture: for 4 x 4 layers at (0, 0) it is
    // (2, 2), half the side.
    EXPECT_EQ(spot.x, 2);
    EXPECT_EQ(spot.y, 2);
}

TEST(SpotMap, SpotsThatExistedKeepTheirFlags) {
    SpotMap map;
    map.BuildFromLayers(layers({"=a"}));
    // Bind finds "a" under the name "A" and enables it as well as giving it the id.
    map.Bind("A", 5);
    map.Active(5, true);
    // The second list has no "=a", yet the spot stays in first place with id 5 and both flags, and
    // takes "+a" as a further state. The new "b" starts disabled.
    map.BuildFromLayers(layers({"+a", "=b"}));
    ASSERT_EQ(map.spots.size(), 2u);
    EXPECT_EQ(map.spots[0].id, 5);
    EXPECT_EQ(map.spots[0].enable_flag, 1);
    EXPECT_EQ(map.spots[0].active_flag, 1);
    EXPECT_EQ(map.spots[1].enable_flag, 0);
}

TEST(SpotMap, HitsOnlyOpaqueMaskPixelsOfCandidates) {
    // An L: column 0 and row 3 of a 4 x 4 mask at (10, 20).
    Spot spot;
    spot.normal = picture(kRed, 10, 20, 4, 4);
    spot.mask = picture(kRed, 10, 20, 4, 4);
    // Byte 3 of a pixel is its alpha, so this clears columns 1 to 3 of rows 0 to 2 and leaves the
    // L opaque.
    for (int y = 0; y < 3; ++y)
        for (int x = 1; x < 4; ++x) spot.mask.PixelAt(x, y)[3] = 0;
    spot.id = 9;
    spot.enable_flag = 1;

    struct Case {
        int x, y;
        int hit;
    };
    // Points are in map coordinates and the mask is read relative to its own corner: (13, 22) is
    // mask pixel (3, 2), which is clear, and (13, 23) is (3, 3), which is opaque. The last four
    // points lie one pixel outside each edge.
    const Case points[] = {{10, 20, 9}, {11, 20, 0}, {13, 22, 0}, {13, 23, 9},
                           {14, 23, 0}, {9, 23, 0},  {10, 24, 0}, {10, 19, 0}};
    SpotMap map;
    map.Add(spot);
    map.spots[0].enable_flag = 1;
    for (const Case& c : points) EXPECT_EQ(map.Check(c.x, c.y), c.hit) << c.x << "," << c.y;

    struct FlagCase {
        uint8_t visible, enable, active, switch_mode;
        int hit;
    };
    // A spot has to be visible and enabled to be hit. An active one is passed over, unless
    // switch_mode is on, as the last two rows show.
    const FlagCase flags[] = {
        {1, 1, 0, 0, 9}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 1, 9}};
    for (const FlagCase& c : flags) {
        Spot& s = map.spots[0];
        s.visible_flag = c.visible;
        s.enable_flag = c.enable;
        s.active_flag = c.active;
        map.switch_mode = c.switch_mode;
        EXPECT_EQ(map.Check(10, 20), c.hit)
            << int(c.visible) << int(c.enable) << int(c.active) << int(c.switch_mode);
    }

    // A spot with only a normal image uses it as its mask.
    SpotMap plain;
    Spot only_normal;
    only_normal.normal = picture(kRed, 0, 0, 2, 1);
    // Leaves pixel 0 opaque and pixel 1 clear, so the two checks below differ by the alpha of the
    // normal image alone.
    only_normal.normal.PixelAt(1, 0)[3] = 0;
    only_normal.id = 3;
    plain.Add(only_normal);
    plain.spots[0].enable_flag = 1;
    EXPECT_EQ(plain.Check(0, 0), 3);
    EXPECT_EQ(plain.Check(1, 0), 0);
}

// Every state image 4 x 1 at (0, 0), except the label (8 x 1) and the popup (at x 6).
Spot state_spot(int id) {
    Spot spot;
    // The state images have different colours, so one pixel read back tells which was drawn. They
    // cover columns 0 to 3, the label reaches to column 7 and the popup sits on column 6, which
    // lets columns 0, 5 and 6 be judged separately.
    spot.normal = picture(kRed, 0, 0, 4, 1);
    spot.disable = picture(kGrey, 0, 0, 4, 1);
    spot.popup = picture(kWhite, 6, 0, 1, 1);
    spot.label = picture(kBlue, 0, 0, 8, 1);
    spot.hover = picture(kGreen, 0, 0, 4, 1);
    spot.active = picture(kYellow, 0, 0, 4, 1);
    spot.mask = picture(kRed, 0, 0, 4, 1);
    spot.id = id;
    return spot;
}

TEST(SpotMap, DrawsTheStateTheFlagsAndTheLastHitChoose) {
    struct Case {
        const char* what;
        int id;
        uint8_t enable, active, switch_mode;
        int check_x;  // where Check looks; 100 misses
        bool popup;
        uint32_t at0, at5, at6;
    };
    // Column 0 shows the state image, column 5 the label and column 6 the popup or the label below
    // it. The label appears only with the hover image, and that image covers it at column 0. In
    // the last row the miss leaves 0 as the last hit, which equals the spot's id, so the spot is
    // drawn as hovered.
    const Case cases[] = {
        {"disabled", 3, 0, 0, 0, 0, false, kGrey, kBlack, kBlack},
        {"switch, active", 3, 1, 1, 1, 0, true, kYellow, kBlack, kBlack},
        {"switch never hovers", 3, 1, 0, 1, 0, true, kRed, kBlack, kBlack},
        {"active", 3, 1, 1, 0, 0, true, kYellow, kBlack, kBlack},
        {"not hit", 3, 1, 0, 0, 100, true, kRed, kBlack, kBlack},
        {"hit", 3, 1, 0, 0, 0, false, kGreen, kBlue, kBlue},
        {"hit with popup", 3, 1, 0, 0, 0, true, kGreen, kBlue, kWhite},
        {"id 0 after a miss", 0, 1, 0, 0, 100, false, kGreen, kBlue, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpotMap map;
        map.Add(state_spot(c.id));
        Spot& spot = map.spots[0];
        spot.enable_flag = c.enable;
        spot.active_flag = c.active;
        map.switch_mode = c.switch_mode;
        // Called for what it leaves behind: Draw picks the hover image by comparing ids with this
        // last hit.
        map.Check(c.check_x, 0);
        Image target;
        target.Create(4, 10, 3);
        target.FillSolid(kBlack);
        map.Draw(target, 0, 1, c.popup);
        EXPECT_EQ(pixel(target, 0, 1), c.at0);
        EXPECT_EQ(pixel(target, 5, 1), c.at5);
        EXPECT_EQ(pixel(target, 6, 1), c.at6);
        EXPECT_EQ(pixel(target, 0, 0), kBlack);  // drawn at the map's offset
    }
}

TEST(SpotMap, SpotsSharingAnIdHoverTogether) {
    SpotMap map;
    map.sprites.push_back(picture(kGrey, 0, 0, 20, 1));
    map.Add(state_spot(4));
    Spot second = state_spot(4);
    second.Move(10, 0);
    // Move leaves the label where it was, so it is shifted by hand to stay with its spot.
    second.label.x = 10;
    map.Add(second);
    map.EnableAll(true);
    // Column 11 lies in the second spot only, which covers 10 to 13. The first one turns green too
    // because hovering goes by id, not by spot.
    EXPECT_EQ(map.Check(11, 0), 4);
    Image target;
    target.Create(4, 20, 1);
    map.Draw(target, 0, 0, false);
    EXPECT_EQ(pixel(target, 0, 0), kGreen);
    EXPECT_EQ(pixel(target, 10, 0), kGreen);
    EXPECT_EQ(pixel(target, 19, 0), kGrey);  // the extra sprite under the spots
}

TEST(SpotMap, MoveShiftsTheImagesThatHitAndShowTheSpot) {
    SpotMap map;
    map.Add(state_spot(2));
    map.spots[0].enable_flag = 1;
    Spot& spot = map.spots[0];
    // Kept for comparison, since Move shifts the images but not the spot's own x and y.
    const int x = spot.x, y = spot.y;
    spot.Move(10, 0);
    for (const Sprite* moved : {&spot.normal, &spot.disable, &spot.hover, &spot.active, &spot.mask})
        EXPECT_EQ(moved->x, 10);
    EXPECT_EQ(spot.popup.x, 6);
    EXPECT_EQ(spot.label.x, 0);
    EXPECT_EQ(spot.x, x);
    EXPECT_EQ(spot.y, y);
    // The mask has moved along, so the old place misses and the new one hits.
    EXPECT_EQ(map.Check(0, 0), 0);
    EXPECT_EQ(map.Check(10, 0), 2);
}

TEST(SpotMap, NamesAndIdsFindRemoveAndBind) {
    SpotMap map;
    Spot button;
    button.name = "btn";
    // Three spots may share a name; Bind and Remove act on the whole group, while FindOrAdd
    // returns the first of them. "btn2" shows that a longer name with the same start is not
    // matched.
    for (int i = 0; i < 3; ++i) map.Add(button);
    button.name = "btn2";
    map.Add(button);

    map.Bind(" btn", 8);  // untrimmed: no match
    EXPECT_EQ(map.spots[0].id, 0);
    map.Bind("BTN", 8);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map.spots[i].id, 8);
        EXPECT_EQ(map.spots[i].enable_flag, 1);
    }
    EXPECT_EQ(&map.FindOrAdd(" Btn "), &map.spots[0]);  // trimmed for the search
    // Remove does not trim either, so the trailing space makes this call remove nothing and four
    // spots remain.
    map.Remove("Btn ");
    EXPECT_EQ(map.spots.size(), 4u);
    map.Remove("Btn");
    ASSERT_EQ(map.spots.size(), 1u);
    EXPECT_EQ(map.spots[0].name, "btn2");

    // An id that is not found adds an empty spot. It starts invisible, unlike spots built from
    // layers, whose visible_flag is 1.
    Spot& added = map.FindOrAdd(7);
    EXPECT_EQ(map.spots.size(), 2u);
    EXPECT_EQ(added.id, 7);
    EXPECT_EQ(added.visible_flag, 0);
    EXPECT_EQ(added.enable_flag, 0);
    EXPECT_EQ(added.name, "");
    EXPECT_EQ(added.normal.Data(), nullptr);
    // The second request finds the spot just added instead of adding another.
    EXPECT_EQ(&map.FindOrAdd(7), &map.spots[1]);
    map.Remove(7);
    EXPECT_EQ(map.spots.size(), 1u);

    Spot& named = map.FindOrAdd("  new ");
    // The name is stored trimmed, so later searches for "new" can match it.
    EXPECT_EQ(named.name, "new");
    EXPECT_EQ(map.spots.size(), 2u);
}

TEST(SpotMap, PositionInsideTheLastHitScalesInSixtyFourBits) {
    SpotMap map;
    Spot slider;
    slider.normal = picture(kRed, 100, 50, 120, 10);
    slider.id = 1;
    map.Add(slider);
    map.spots[0].enable_flag = 1;
    EXPECT_EQ(map.GetPosH(100), 0);  // never tested
    // The hit is 30 pixels into a width of 120 and 5 into a height of 10, so the positions below
    // are a quarter and a half of the scale.
    ASSERT_EQ(map.Check(130, 55), 1);
    struct Case {
        int scale;
        int h, v;
    };
    // At scale 1 << 30 the product 30 * 2^30 is 32212254720, far beyond 32 bits, and dividing it
    // by 120 gives 268435456. A negative scale gives a negative position: -100 * 30 / 120 is -25.
    const Case cases[] = {{100, 25, 50}, {1 << 30, 268435456, 536870912}, {-100, -25, -50}};
    for (const Case& c : cases) {
        EXPECT_EQ(map.GetPosH(c.scale), c.h) << c.scale;
        EXPECT_EQ(map.GetPosV(c.scale), c.v) << c.scale;
    }
    // A miss also clears the remembered hit, so both positions fall back to 0.
    EXPECT_EQ(map.Check(0, 0), 0);
    EXPECT_EQ(map.GetPosH(100), 0);
    EXPECT_EQ(map.GetPosV(100), 0);
}

TEST(StringIequal, FoldsOnlySingleByteLetters) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    // In CP932 83 is a lead byte, so the 5A or 7A after it belongs to the character, although
    // alone they would be "Z" and "z". The literal before "a" is split because a hex escape would
    // otherwise take the "a" as one more digit.
    const Case cases[] = {
        {"Button", "bUTTON", true},
        {"ok", "ok ", false},
        {"[a]", "{A}", false},  // punctuation beside the letters does not fold
        {"\x83\x5A", "\x83\x7A", false},
        {"\x83\x5A\x83\x62\x83\x67", "\x83\x7A\x83\x62\x83\x67", false},  // セット, ホット
        {"\x83\x5A"
         "a",
         "\x83\x5A"
         "A",
         true},
        {"a\x83", "A\x83", true},  // a lead byte at the end stands alone
        {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(string_iequal(c.a, c.b), c.equal) << c.a << " " << c.b;
}

}  // namespace
