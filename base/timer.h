// Millisecond stopwatch on the system tick; correct across the 32-bit wrap.
#pragma once
#include <cstdint>

class Timer {
public:
    Timer() { Reset(); }
    uint32_t Reset();
    uint32_t Get() const;

private:
    uint32_t start_ = 0;
};
