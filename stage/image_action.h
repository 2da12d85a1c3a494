// The queue of actions of one layer and its running movement. Image commands only append to a
// queue; Next takes actions until one moves over time, Update advances that movement to the
// present, and Next again finishes it.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "base/timer.h"

class ImagePort;

// A movement: all zero when idle.
struct Move {
    int32_t duration = 0;  // ms; 0 takes effect at once
    int32_t dx = 0;        // a distance, or a target when `absolute`
    int32_t dy = 0;
    int32_t swing_x = 0;  // half-sine swing amplitudes
    int32_t swing_y = 0;
    int32_t wave = 0;  // one full sine period on x
    bool absolute = false;
    uint8_t curve = 0;  // 0 ease, 1 linear, 2 accelerate, 3 decelerate; others linear
};

enum : uint8_t { order_none = 0, order_front = 1, order_back = 2, order_clear = 3 };

struct Action : Move {
    uint8_t order = order_none;
    std::string name;  // picture to load; empty: no change
    std::string dir;   // sub-folder; empty: no change; one character: back to none
};

using ActionQue = std::deque<Action>;

// The curve's share of the distance at r in [0, 1].
double movement_curve(uint8_t curve, double r);

class ImageAction {
public:
    explicit ImageAction(ImagePort* layer);
    ImageAction(const ImageAction&) = delete;
    ImageAction& operator=(const ImageAction&) = delete;

    // Finishes the running movement, then takes queued actions until one with a duration
    // starts: true when a timed movement now runs, false when the queue ran dry.
    bool Next();
    // The drawn position at the present time; true while a movement runs.
    bool Update();

    ImagePort* const layer;
    Move current;
    Timer timer;
    ActionQue queue;
};
