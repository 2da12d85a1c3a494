#include "base/timer.h"

#include "platform/time/clock.h"

uint32_t Timer::Reset() {
    start_ = platform::tick_ms();
    return start_;
}

uint32_t Timer::Get() const { return platform::tick_ms() - start_; }
