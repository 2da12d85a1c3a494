// Layer movements over a fake clock: the curves, swing and wave, chained movements, and the
// order of what one Next applies.
#include <gtest/gtest.h>

#include "stage/image_action.h"
#include "stage/image_port.h"
#include "stage/layers.h"
#include "tests/support/fake_clock.h"

namespace {

// Layers are set up and torn down around each test, so names, queues and positions do not carry
// over to the next.
class Movements : public ::testing::Test {
protected:
    void SetUp() override { init_layers(); }
    void TearDown() override { exit_layers(); }

    // The drawn x of a fresh layer `elapsed` ms into one movement.
    int DrawnX(Move move, uint32_t elapsed) {
        // One test calls this many times on the same layer, so the position, the queue and the
        // running movement all have to be emptied first, or an earlier call would add to the
        // result.
        ImageAction& action = image_action(4);
        image_port(4).Clear();
        action.queue.clear();
        action.current = Move();
        Action queued;
        // Copies the movement part alone; whatever Action adds to it keeps its defaults.
        static_cast<Move&>(queued) = move;
        action.queue.push_back(queued);
        clock_.set_tick(1000);
        // Next starts the movement and takes the current tick as its beginning, so the tick must
        // be set before this call and moved on after it.
        EXPECT_TRUE(action.Next());
        clock_.set_tick(1000 + elapsed);
        EXPECT_TRUE(action.Update());
        return image_port(4).drawn_x;
    }

    test::FakeClock clock_;
};

Move movement(int32_t dx, uint8_t curve, int32_t duration = 500) {
    Move move;
    move.duration = duration;
    move.dx = dx;
    move.curve = curve;
    return move;
}

// Curve 1 is linear, 2 starts slowly with the square of the time, 3 is its mirror image, and 0 is
// slow at both ends. Code 7 gives the values of curve 1. Fractions are cut off: curve 3 at a
// quarter of the time is 43.75 and draws at 43.
TEST_F(Movements, EachCurveCarriesTheDistance) {
    struct Case {
        uint8_t curve;
        int at[5];
    } cases[] = {
        {0, {2, 14, 50, 85, 99}},  {1, {10, 25, 50, 75, 99}}, {2, {1, 6, 25, 56, 99}},
        {3, {19, 43, 75, 93, 99}}, {7, {10, 25, 50, 75, 99}},
    };
    const uint32_t times[] = {50, 125, 250, 375, 499};
    for (const Case& c : cases)
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(DrawnX(movement(100, c.curve), times[k]), c.at[k])
                << "curve " << int(c.curve) << " at " << times[k];
            // Cutting off goes towards zero on this side too: −43.75 draws at −43, where rounding
            // down would give −44.
            EXPECT_EQ(DrawnX(movement(-100, c.curve), times[k]), -c.at[k])
                << "curve " << int(c.curve) << " at " << times[k];
        }
}

TEST_F(Movements, SwingAndWaveRiseAndReturn) {
    Move swing = movement(0, 0, 1000);
    swing.swing_x = 100;
    Move wave = movement(0, 0, 1000);
    wave.wave = 30;
    // A swing is half a sine over the duration, out and back: 100 · sin 45° is 70.7, drawn at 70.
    // A wave is a full sine, so it passes 0 halfway and ends on the other side.
    const int swings[] = {70, 100, 70}, waves[] = {30, 0, -30};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(DrawnX(swing, 250 * (k + 1)), swings[k]) << k;
        EXPECT_EQ(DrawnX(wave, 250 * (k + 1)), waves[k]) << k;
    }
    Move both = movement(100, 1, 1000);
    both.wave = 10;
    // The parts add up: a quarter of the linear 100 is 25, and the wave stands at its full 10.
    EXPECT_EQ(DrawnX(both, 250), 35);
}

TEST_F(Movements, AChainedMovementStartsAfreshWhenTheFirstEnds) {
    ImageAction& action = image_action(4);
    Action right, left;
    right.duration = left.duration = 250;
    right.dx = 100;
    left.dx = -100;
    action.queue = {right, left};
    clock_.set_tick(0);
    ASSERT_TRUE(action.Next());
    // The first movement ends on this very tick and the second begins here, so at 375 the second
    // is halfway back: 100 − 50.
    clock_.set_tick(250);
    EXPECT_TRUE(action.Update());
    EXPECT_EQ(image_port(4).drawn_x, 100);
    clock_.set_tick(375);
    EXPECT_TRUE(action.Update());
    EXPECT_EQ(image_port(4).drawn_x, 50);
    clock_.set_tick(625);
    // Past the end of the last movement Update settles the layer at its final position and returns
    // false, as nothing is left to run.
    EXPECT_FALSE(action.Update());
    EXPECT_EQ(image_port(4).x, 0);
    EXPECT_EQ(image_port(4).drawn_x, 0);
}

TEST_F(Movements, OneNextAppliesEveryInstantActionInOrder) {
    ImageAction& action = image_action(5);
    Action a, b, target;
    a.dx = 30;
    b.dx = 12;
    b.dy = -4;
    target.absolute = true;
    target.dx = 200;
    target.dy = 10;
    target.duration = 100;
    action.queue = {a, b, target};
    // The two actions without a duration take effect at once, x becoming 30 + 12 = 42, and Next
    // stops at the first one that takes time.
    EXPECT_TRUE(action.Next());
    EXPECT_EQ(image_port(5).x, 42);
    // The target counts from where the layer stands when it is taken.
    EXPECT_EQ(action.current.dx, 158);
    // y stands at −4 by then, so reaching 10 takes 14.
    EXPECT_EQ(action.current.dy, 14);
    // Calling Next during a movement jumps to its end. False means that the queue is used up.
    EXPECT_FALSE(action.Next());
    EXPECT_EQ(image_port(5).x, 200);
    EXPECT_EQ(image_port(5).y, 10);
    EXPECT_EQ(image_port(5).drawn_x, 200);
}

TEST_F(Movements, FinishingRunsEveryQueueToItsEnd) {
    for (int i : {2, 3}) {
        Action step;
        step.duration = 1000;
        step.dx = 10 * i;
        image_action(i).queue = {step, step, step};
    }
    // The clock is never moved here: each of the three steps is completed at once, 3 · 20 and 3 ·
    // 30. The result tells whether there was anything to finish, hence false the second time.
    EXPECT_TRUE(FinishLayerActions());
    EXPECT_EQ(image_port(2).x, 60);
    EXPECT_EQ(image_port(3).drawn_x, 90);
    EXPECT_FALSE(FinishLayerActions());
}

TEST_F(Movements, OrderCodesMoveOnlyActorLayers) {
    for (int i : {2, 3, 4}) image_port(i).Load("a");
    auto order = [] {
        std::vector<ImagePort*> list(draw_order().begin(), draw_order().end());
        return list;
    };
    Action back, front;
    back.order = order_back;
    front.order = order_front;
    image_action(4).queue = {back};
    image_action(2).queue = {front};
    image_action(visual_layer).queue = {front};
    // Port 4 goes to the back and port 2 to the front. The same code on the visual layer adds no
    // entry to the list.
    CommitLayers();
    EXPECT_EQ(order(), (std::vector<ImagePort*>{&image_port(4), &image_port(3), &image_port(2)}));
    Action clear;
    clear.order = order_clear;
    image_action(3).queue = {clear};
    // The clear code takes port 3 out of the draw order; the others keep their places and port 2
    // its name.
    CommitLayers();
    EXPECT_EQ(order(), (std::vector<ImagePort*>{&image_port(4), &image_port(2)}));
    EXPECT_EQ(image_port(2).name, "a");
}

}  // namespace
