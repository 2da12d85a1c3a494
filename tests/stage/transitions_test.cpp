// Screen transitions in-process: each view keeps its own pictures, the pool makes no picture
// twice, progress in 64 bits, the mask kept between wipes, and commit ends movements.
#include <gtest/gtest.h>

#include "game/game_main.h"
#include "stage/image_port.h"
#include "stage/image_view.h"
#include "stage/layers.h"
#include "tests/stage/layer_pictures.h"
#include "tests/stage/stage_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

using test::bgra;
using test::black;
using test::blue;
using test::green;
using test::red;
using test::white;

class Transitions : public test::StageTest {};

TEST_F(Transitions, ProgressDoesNotWrapOnALongTransition) {
    test::FakeClock clock(5);
    ImageView view;
    view.old_picture().FillSolid(bgra(0, 0, 0, 255));
    view.new_picture().FillSolid(white);
    // The fields are set by hand instead of through Start, so the two pictures stay the plain
    // black and white filled in above.
    view.type = 1;
    view.duration = 40000000;
    view.timer.Reset();
    // Half of the duration. Scaled to 255 the elapsed time is 20000000 * 255 = 5100000000, which
    // does not fit in 32 bits; the correct share is 127.
    clock.advance(20000000);
    EXPECT_TRUE(view.Render());
    EXPECT_EQ(ScreenPixel(0, 0), bgra(127, 127, 127, 254));
    EXPECT_EQ(ScreenPixel(1279, 719), bgra(127, 127, 127, 254));
}

TEST_F(Transitions, FirstAndLastFramesShowThePicturesExactly) {
    test::FakeClock clock(0);
    // The red before ".page" becomes the old picture of the transition and the blue after it the
    // new one.
    RunLines(".img0 red\n.page\n.img0 blue\n");
    ImageView view;
    view.Start(1, 1000);
    EXPECT_TRUE(view.Render());
    EXPECT_EQ(ScreenPixel(5, 5), red);
    clock.advance(500);
    EXPECT_TRUE(view.Render());
    EXPECT_EQ(ScreenPixel(5, 5), bgra(127, 0, 126, 254));
    // At 996 of 1000 ms the view is still blending and Render returns true. One millisecond later,
    // at 997, it returns false and shows the new picture itself, with full alpha.
    clock.advance(496);
    EXPECT_TRUE(view.Render());
    EXPECT_EQ(ScreenPixel(5, 5), bgra(253, 0, 0, 254));
    clock.advance(1);
    EXPECT_FALSE(view.Render());
    EXPECT_EQ(ScreenPixel(5, 5), blue);
}

TEST_F(Transitions, ViewsPreparedOneAfterTheOtherKeepTheirOwnPictures) {
    test::FakeClock clock(0);
    RunLines(".img0 red\n.page\n.img0 blue\n");
    ImageView first;
    first.Start(1, 1000);
    // Changes the layers after the first view has been prepared. The second view then goes from
    // blue to white, while the first must still go from red to blue.
    RunLines(".img0 white\n");
    ImageView second;
    second.Start(1, 1000);
    EXPECT_TRUE(first.Render());
    EXPECT_EQ(ScreenPixel(0, 0), red);
    EXPECT_TRUE(second.Render());
    EXPECT_EQ(ScreenPixel(0, 0), blue);
    clock.advance(1000);
    EXPECT_FALSE(first.Render());
    // The first view ends on its own blue although the layers are white by now.
    EXPECT_EQ(ScreenPixel(0, 0), blue);
    EXPECT_FALSE(second.Render());
    EXPECT_EQ(ScreenPixel(0, 0), white);
}

TEST_F(Transitions, RepeatedTransitionsTakeNoNewPictureAfterTheFirst) {
    // Without effects each one is a single frame; the pictures are taken all the same.
    SetEffect(0);
    // Runs one transition first, so that the pictures it needs are already made when the count is
    // taken.
    RunLines(".img0 red\n..\n");
    const int made = transition_pictures_made();
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += i % 2 ? ".img0 red\n..\n" : ".img0 blue\n..\n";
    RunLines(lines);
    EXPECT_EQ(transition_pictures_made(), made);
    EXPECT_LE(transition_pictures_free(), 4);
    {
        ImageView a, b, c;
        // Each view takes two pictures, six in all. When the block ends they are given back, and
        // the pool keeps four of them.
        for (ImageView* view : {&a, &b, &c}) view->new_picture(), view->old_picture();
    }
    EXPECT_EQ(transition_pictures_free(), 4);
}

TEST_F(Transitions, CommitPutsEveryLayerAtItsEnd) {
    RunLines(".img0 black\n.img1 g100\n.img2 red100\n..\n.img1 >>\n.img2 slow <\n");
    test::FakeClock clock(0);
    ImageView view;
    view.Start(0, 500);
    clock.advance(100);
    EXPECT_TRUE(view.Render());
    // After 100 of the 500 ms the movement is still under way, so the drawn position has not
    // reached its end.
    EXPECT_NE(image_port(2).drawn_x, 100);
    view.Commit();
    EXPECT_EQ(image_port(2).x, 100);
    EXPECT_EQ(image_port(2).drawn_x, 100);
    // This layer moves by a slower command, and Commit brings it to its end all the same.
    EXPECT_EQ(image_port(3).drawn_x, -50);
    EXPECT_FALSE(view.Render());
    EXPECT_EQ(ScreenPixel(690, 700), test::bgra(0, 255, 0, 255));
}

TEST_F(Transitions, WithoutEffectsAChangeShowsAtOnceButMovementsPlay) {
    SetEffect(0);
    RunLines(".img0 red\n.page\n.img0 blue\n");
    ImageView fade;
    fade.Start(1, 1000);
    // With effects off the first Render already ends the fade and shows the new picture.
    EXPECT_FALSE(fade.Render());
    EXPECT_EQ(ScreenPixel(0, 0), blue);
    RunLines(".img1 g100\n..\n.img1 >>\n");
    ImageView plain;
    plain.Start(0, 500);
    // A view of type 0 with a moving layer still returns true, since the movement has time left to
    // play.
    EXPECT_TRUE(plain.Render());
}

TEST_F(Transitions, AMaskPictureBlendsOverWhatTheMaskHeld) {
    Image& mask = transition_mask();
    // An unusual value in all four bytes makes pixels that the mask picture does not touch easy to
    // tell.
    mask.FillSolid(bgra(7, 7, 7, 7));
    ImageView view;
    view.LoadMask("small");
    EXPECT_EQ(PixelOf(mask, 99, 99), white);
    // The picture ends before column 100, and what the mask held there stays.
    EXPECT_EQ(PixelOf(mask, 100, 0), bgra(7, 7, 7, 7));
    // A name without a picture leaves the mask as it was, so the white from "small" is still
    // there.
    view.LoadMask("missing");
    EXPECT_EQ(PixelOf(mask, 0, 0), white);
    Restart();
    // The mask is fetched again after the restart rather than read through the earlier reference,
    // and it starts out zeroed.
    EXPECT_EQ(PixelOf(transition_mask(), 0, 0), 0u);
}

}  // namespace
