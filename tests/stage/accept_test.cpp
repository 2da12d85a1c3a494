// Scenario checks of the layers, transitions and effects, run whole by ruvima-headless.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/stage/accept_fixture.h"
#include "tests/stage/layer_pictures.h"

namespace {

using test::bgra;
using test::black;
using test::blue;
using test::ExpectedFrame;
using test::green;
using test::Present;
using test::present_at;
using test::presents_from;
using test::red;
using test::white;

// The tests put .wait -1 before the part they measure and keep presents from 1001 on, so this
// single event at 1000 ms sets the zero point of their timing.
const std::string anchor = "1000 move 0 0\n";

uint32_t uniform(uint32_t pixel) { return ExpectedFrame(pixel).Crc(); }

// A 100x100 green actor on black with its left edge at `left`.
uint32_t actor_at(int left) {
    // Top 620 is 720 - 100, which rests the actor on the bottom edge; a centred one has left (1280
    // - 100) / 2 = 590.
    ExpectedFrame frame(black);
    frame.Rect(left, 620, 100, 100, green);
    return frame.Crc();
}

class StageAccept : public test::StageAcceptTest {};

// Half the width is rounded down before it is taken from the centre: for g101, 640 - 101 / 2 = 640
// - 50 = 590. The top is 720 minus the height, 670 for a height of 50. The picture "off" lands 60
// right of and 240 above the centred place of a 100x100 actor.
TEST_F(StageAccept, A1ActorsStandBottomCentredOrByTheirOffset) {
    struct Case {
        const char* name;
        int x, y, width, height;
    } cases[] = {
        {"g100", 590, 620, 100, 100},
        {"g101", 590, 670, 101, 50},
        {"off", 650, 380, 100, 100},
    };
    for (const Case& c : cases) {
        auto presents = RunScene(std::string(".img1 ") + c.name + "\n.page\n");
        ASSERT_FALSE(presents.empty()) << c.name;
        ExpectedFrame frame(black);
        frame.Rect(c.x, c.y, c.width, c.height, green);
        EXPECT_EQ(presents.back().crc, frame.Crc()) << c.name;
    }
}

// One present per millisecond from e = 0 to 997 makes 998. The middle values fit a = e * 256 /
// 1000 and (new * a + old * (255 - a)) >> 8: at e = 250, a is 64 and white gives 255 * 64 >> 8 =
// 63, while alpha gives 255 * 255 >> 8 = 254. The fade ends at 997, the first e where a is 255,
// and that frame is the plain new picture.
TEST_F(StageAccept, A2FadeToWhite) {
    auto presents = presents_from(RunScene(".wait -1\n.img0 white\n.fade 1\n", anchor), 1001);
    ASSERT_EQ(presents.size(), 998u);
    EXPECT_EQ(presents.front().stamp, 1002);
    EXPECT_EQ(presents.back().stamp, 1002 + 997);
    struct Case {
        long e;
        uint32_t pixel;
    } cases[] = {
        {0, black},
        {250, bgra(63, 63, 63, 254)},
        {500, bgra(127, 127, 127, 254)},
        {996, bgra(253, 253, 253, 254)},
        {997, white},
    };
    for (const Case& c : cases)
        EXPECT_EQ(present_at(presents, 1002 + c.e).crc, uniform(c.pixel)) << c.e;
}

// The same blend over 500 ms: at e = 250, a is 128, so blue is 255 * 128 >> 8 = 127 and red 255 *
// 127 >> 8 = 126. At e = 499 a reaches 255, which gives 500 presents.
TEST_F(StageAccept, A3AChangeWithoutMovementCrossFades) {
    const std::string scene = ".img0 red\n.wait -1\n.img0 blue\n..\n";
    auto presents = presents_from(RunScene(scene, anchor), 1001);
    ASSERT_EQ(presents.size(), 500u);
    EXPECT_EQ(presents.front().stamp, 1002);
    EXPECT_EQ(present_at(presents, 1002).crc, uniform(red));
    EXPECT_EQ(present_at(presents, 1002 + 250).crc, uniform(bgra(127, 0, 126, 254)));
    EXPECT_EQ(present_at(presents, 1002 + 498).crc, uniform(bgra(253, 0, 0, 254)));
    EXPECT_EQ(presents.back().stamp, 1002 + 499);
    EXPECT_EQ(presents.back().crc, uniform(blue));
    // With Effect 0 the same scene goes to its end picture in a single present.
    auto without = presents_from(RunScene(scene, anchor, 0), 1001);
    ASSERT_EQ(without.size(), 1u);
    EXPECT_EQ(without[0].crc, uniform(blue));
}

uint32_t halves(uint32_t left, uint32_t right) {
    ExpectedFrame frame(left);
    frame.Rect(640, 0, 640, 720, right);
    return frame.Crc();
}

// With a = e * 256 / 500, a steps from 62 to 63 at e = 124, where the right half changes, and from
// 190 to 191 at e = 374, where the left half follows. Each change is checked on the frame before
// it and on its own frame, so a shift of one millisecond fails.
TEST_F(StageAccept, A4WipesChangeBrightMaskAreasFirstAndKeepTheMask) {
    auto presents = presents_from(
        RunScene(".img0 red\n.wait -1\n.img0 blue\n.wipe half 500\n.img0 red\n.wipe small 500\n",
                 anchor),
        1001);
    ASSERT_FALSE(presents.empty());
    const long first = 1002;
    EXPECT_EQ(presents.front().stamp, first);
    EXPECT_EQ(present_at(presents, first + 123).crc, uniform(red));
    EXPECT_EQ(present_at(presents, first + 124).crc, halves(red, blue));
    EXPECT_EQ(present_at(presents, first + 373).crc, halves(red, blue));
    EXPECT_EQ(present_at(presents, first + 374).crc, uniform(blue));
    // The first wipe ends where a reaches 255; the second's first frame comes next.
    size_t at = 0;
    while (at < presents.size() && presents[at].stamp != first + 499) ++at;
    ASSERT_LT(at + 1, presents.size());
    EXPECT_EQ(presents[at].crc, uniform(blue));
    const long second = presents[at + 1].stamp;
    EXPECT_EQ(presents[at + 1].crc, uniform(blue));
    EXPECT_EQ(present_at(presents, second + 1).crc, uniform(blue));
    // The second mask changes only the 100x100 corner early, at e = 2 where a first becomes 1. The
    // rest still changes at 124 and 374, the times of the first mask, which shows that the mask
    // stays in force outside the corner.
    ExpectedFrame corner(blue);
    corner.Rect(0, 0, 100, 100, red);
    EXPECT_EQ(present_at(presents, second + 2).crc, corner.Crc());
    corner.Rect(640, 0, 640, 720, red);
    EXPECT_EQ(present_at(presents, second + 124).crc, corner.Crc());
    EXPECT_EQ(present_at(presents, second + 374).crc, uniform(red));
    EXPECT_EQ(presents.back().crc, uniform(red));
}

// Blue rises at twice the pace of a, between e = 250 and 750: at 390 a is 99 and blue is 2 * (99 -
// 64) = 70, at 500 it is 2 * (128 - 64) = 128. Red and blue add up to 254 until the end frame, and
// alpha stays 255, unlike in the plain fade.
TEST_F(StageAccept, A5SoftWipeFadesEachByteOverHalfTheTime) {
    auto presents = presents_from(
        RunScene(".img0 red\n.wait -1\n.img0 blue\n.wipe fade grey80 1000\n", anchor), 1001);
    struct Case {
        long e;
        uint32_t b, r;
    } cases[] = {{250, 0, 254}, {390, 70, 184}, {500, 128, 126}, {750, 254, 0}, {997, 255, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(present_at(presents, 1002 + c.e).crc, uniform(bgra(c.b, 0, c.r, 255))) << c.e;
    EXPECT_EQ(presents.back().stamp, 1002 + 997);
}

// Each move covers 100 pixels in 250 ms, so e = 50 is a fifth of the time. The plain move fits a
// cosine ease: (1 - cos(0.2 * pi)) / 2 * 100 is 9.5, cut to 9, hence 599 to the right and 581 to
// the left. At half time accel has gone 25 and decel 75 pixels; flat is linear, 20 pixels at a
// fifth.
TEST_F(StageAccept, A6MovementsFollowTheirCurves) {
    struct Case {
        const char* words;
        long e;
        int left;
    } cases[] = {
        {">>", 0, 590},         {">>", 50, 599},        {">>", 125, 640},
        {">>", 200, 680},       {">>", 250, 690},       {"<<", 50, 581},
        {"accel >>", 125, 615}, {"decel >>", 125, 665}, {"flat >>", 50, 610},
    };
    std::string last_words;
    std::vector<Present> presents;
    for (const Case& c : cases) {
        // A scene runs again only when the words change, so cases with the same words must stay
        // next to each other.
        if (c.words != last_words) {
            presents = presents_from(
                RunScene(std::string(".img1 g100\n.wait -1\n.img1 ") + c.words + "\n..\n", anchor),
                1001);
            last_words = c.words;
            ASSERT_EQ(presents.size(), 251u) << c.words;
            EXPECT_EQ(presents.front().stamp, 1002);
        }
        EXPECT_EQ(present_at(presents, 1002 + c.e).crc, actor_at(c.left)) << c.words << " " << c.e;
    }
}

TEST_F(StageAccept, A7AbsolutePositionsMoveFromWhereTheLayerStands) {
    auto all = RunScene(".img1 g100 left2\n.wait -1\n.img1 to right\n..\n", anchor);
    // Stamps grow along the trace, so dropping as many entries from the end as the filter keeps
    // leaves the presents before the anchor.
    auto before = std::vector<Present>(all.begin(), all.end() - presents_from(all, 1001).size());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back().crc, actor_at(270));
    auto presents = presents_from(all, 1001);
    // Halfway in time is halfway in distance: 270 + (750 - 270) / 2 = 510.
    EXPECT_EQ(present_at(presents, 1002 + 125).crc, actor_at(510));
    EXPECT_EQ(presents.back().stamp, 1002 + 250);
    EXPECT_EQ(presents.back().crc, actor_at(750));
}

// The actors overlap in columns 590 to 639, so the order of the Rect calls decides which colour
// shows there. The actor named first by .imgx is in front, and the commit with .imgx 0 has red in
// front.
TEST_F(StageAccept, A8ImgxSetsTheActorOrderOfTheCommit) {
    ExpectedFrame green_front(black);
    green_front.Rect(540, 620, 100, 100, red);
    green_front.Rect(590, 620, 100, 100, green);
    auto presents = RunScene(".img1 g100\n.img2 red100 <\n.imgx 1 2\n..\n");
    ASSERT_FALSE(presents.empty());
    EXPECT_EQ(presents.back().crc, green_front.Crc());

    ExpectedFrame red_front(black);
    red_front.Rect(590, 620, 100, 100, green);
    red_front.Rect(540, 620, 100, 100, red);
    presents = RunScene(".img1 g100\n.img2 red100 <\n.page\n.imgx 0\n..\n");
    ASSERT_GE(presents.size(), 2u);
    EXPECT_EQ(presents.back().crc, red_front.Crc());

    // Naming an actor twice draws it twice. The numbers fit a half-strength picture: red goes from
    // 0 to 127 and then to (255 + 127) / 2 = 191, alpha from 255 to 191 and then to 159.
    ExpectedFrame once(black), twice(black);
    once.Rect(590, 620, 100, 100, bgra(0, 0, 127, 191));
    twice.Rect(590, 620, 100, 100, bgra(0, 0, 191, 159));
    auto page = RunScene(".img1 semi\n.page\n");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.back().crc, once.Crc());
    presents = RunScene(".img1 semi\n.page\n.imgx 1 1\n..\n");
    ASSERT_FALSE(presents.empty());
    EXPECT_EQ(presents.back().crc, twice.Crc());
}

// The coord picture shifted by the shake's offsets at each frame's time, over what the screen
// held: the strips it leaves keep the earlier frames.
TEST_F(StageAccept, A9ShakeDisplacesTheLayersAndEndsDisplaced) {
    auto all = RunScene(".img0 coord\n.wait -1\n.shake\n", anchor);
    auto presents = presents_from(all, 1001);
    ASSERT_EQ(presents.size(), 250u);
    const long t0 = presents.front().stamp;
    EXPECT_EQ(t0, 1001);
    ExpectedFrame screen;
    // The colour encodes the position: low bytes of x and y in blue and green, their high bits in
    // the two halves of red. No two pixels match, so a wrong offset changes the checksum. Pixel
    // (640, 360) is 128, 104, 18.
    auto coord = [](int x, int y) {
        return bgra(x & 255, y & 255, (x >> 8) | ((y >> 8) << 4), 255);
    };
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) screen.At(x, y) = coord(x, y);
    struct Check {
        long e;
        uint32_t centre;
    } checks[] = {{10, bgra(121, 97, 18, 255)},
                  {20, bgra(126, 100, 18, 255)},
                  {100, bgra(121, 104, 18, 255)},
                  {249, bgra(134, 106, 18, 255)}};
    size_t next = 0;
    for (long e = 0; e < 250; ++e) {
        ASSERT_EQ(presents[e].stamp, t0 + e);
        // Truncation is toward zero on both sides. At e = 10, sin(10 / 7) * 8 is 7.9 and sin(10 /
        // 8) * 8 is 7.6, so both offsets are 7 and the centre shows 128 - 7 = 121 and 104 - 7 =
        // 97.
        const int dx = int(std::trunc(std::sin(e / 7.0) * 8)),
                  dy = int(std::trunc(std::sin(e / 8.0) * 8));
        // Starting from a copy of the previous screen keeps its pixels in the uncovered strips, so
        // the frames must be built in order, with none skipped.
        ExpectedFrame shifted = screen;
        for (int y = std::max(0, dy); y < std::min(720, 720 + dy); ++y)
            for (int x = std::max(0, dx); x < std::min(1280, 1280 + dx); ++x)
                shifted.At(x, y) = coord(x - dx, y - dy);
        screen = shifted;
        ASSERT_EQ(presents[e].crc, screen.Crc()) << "e " << e;
        if (next < std::size(checks) && checks[next].e == e) {
            EXPECT_EQ(screen.At(640, 360), checks[next].centre) << "e " << e;
            ++next;
        }
    }
    // Proves that every centre check was reached, since the list is walked in order of e.
    EXPECT_EQ(next, std::size(checks));
    // No present follows the shake to put the picture back.
    EXPECT_EQ(presents.back().crc, all.back().crc);
    EXPECT_TRUE(
        presents_from(RunScene(".img0 coord\n.wait -1\n.shake\n", anchor, 0), 1001).empty());
}

// Presents come 31 ms apart, from 1000 + 31 = 1031. Each of the two flashes gives a colour frame,
// whose alpha is 0, and then a frame of the layers.
TEST_F(StageAccept, A10FlashAlternatesColourAndLayers) {
    const uint32_t colour = uniform(bgra(0, 0, 255, 0));
    auto presents = presents_from(RunScene(".wait -1\n.flash 赤 2\n", anchor), 1001);
    ASSERT_EQ(presents.size(), 4u);
    const long stamps[] = {1031, 1062, 1093, 1124};
    const uint32_t crcs[] = {colour, uniform(black), colour, uniform(black)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(presents[i].stamp, stamps[i]) << i;
        EXPECT_EQ(presents[i].crc, crcs[i]) << i;
    }
    // A pointer move at 1011 brings the first present forward from 1031 to 1011.
    auto moved =
        presents_from(RunScene(".wait -1\n.flash 赤 2\n", anchor + "1011 move 5 5\n"), 1001);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.front().stamp, 1011);
    // A count of 0 still gives one present, plain white with alpha 0.
    auto zero = presents_from(RunScene(".wait -1\n.flash 0\n", anchor), 1001);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0].crc, uniform(bgra(255, 255, 255, 0)));
    EXPECT_TRUE(presents_from(RunScene(".wait -1\n.flash 赤 2\n", anchor, 0), 1001).empty());
}

// The key at 1202 cuts the fade after the frame of 1201. There e is 199 and a is 50, so white is
// 255 * 50 >> 8 = 49. The page then shows the finished picture, not the one reached.
TEST_F(StageAccept, A11AClickEndsATransitionAndThePageShowsTheEnd) {
    auto presents = presents_from(
        RunScene(".wait -1\n.img0 white\n.fade 1\n.page\n", anchor + "1202 key RETURN\n"), 1001);
    ASSERT_GE(presents.size(), 2u);
    const Present last_fade = presents[presents.size() - 2];
    EXPECT_EQ(last_fade.stamp, 1002 + 199);
    EXPECT_EQ(last_fade.crc, uniform(bgra(49, 49, 49, 254)));
    EXPECT_EQ(presents.back().crc, uniform(white));

    presents = presents_from(
        RunScene(".img1 g100\n.wait -1\n.img1 >>\n..\n.page\n", anchor + "1052 key RETURN\n"),
        1001);
    ASSERT_GE(presents.size(), 2u);
    EXPECT_EQ(presents[presents.size() - 2].stamp, 1002 + 49);
    EXPECT_EQ(presents.back().crc, actor_at(690));
}

// The key held from 1000 takes the place of the anchor, so the filter starts at 1000 to catch a
// present in that same millisecond.
TEST_F(StageAccept, A12SkipModeShowsNoTransitionFrame) {
    auto presents = presents_from(
        RunScene(".wait -1\n.img0 white\n.fade 1\n.page\n", "1000 keydown CONTROL\n"), 1000);
    ASSERT_EQ(presents.size(), 1u);
    EXPECT_EQ(presents[0].crc, uniform(white));
}

// A wait without a number puts the page 3 ms after the wait's present, and .wait 2 adds 2000 to
// that: 1001 + 2000 + 3 = 3004. A key at 1501 ends the wait early and the page follows at 1502.
TEST_F(StageAccept, A13WaitsCountSecondsFromTheirPresent) {
    struct Case {
        const char* lines;
        std::string input;
        long wait_stamp, page_stamp;
    } cases[] = {
        {".wait -1\n.wait 2\n.page\n", anchor, 1001, 3004},
        {".wait -1\n.wait\n.page\n", anchor, 1001, 1004},
        {".wait -1\n.wait 2\n.page\n", anchor + "1501 key RETURN\n", 1001, 1502},
    };
    for (const Case& c : cases) {
        auto presents = presents_from(RunScene(c.lines, c.input), 1001);
        ASSERT_EQ(presents.size(), 2u) << c.lines;
        EXPECT_EQ(presents[0].stamp, c.wait_stamp) << c.lines;
        EXPECT_EQ(presents[1].stamp, c.page_stamp) << c.lines;
    }
}

}  // namespace
