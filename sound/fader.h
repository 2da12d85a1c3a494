// A timed linear ramp of an int on the platform tick: from the previous target to a new one
// over a number of milliseconds. Finished once evaluated at or after its end.
#pragma once
#include <cstdint>

#include "base/timer.h"

class Fader {
public:
    explicit Fader(int value = 0) : target_(value), start_(value) {}

    // The value now; evaluating at or after the end finishes the fade.
    int Value();
    // Starts from the previous target, not from the value reached so far. A negative time is
    // immediate; 0 applies at the next evaluation.
    void Set(int value, int ms);
    // Set and not yet evaluated at its end (also a 0 ms change not yet applied).
    bool Running() const { return duration_ >= 0; }

private:
    int target_;
    int start_;
    int duration_ = 0;  // -1 once finished
    Timer timer_;
};
