// A tick source and a local time that tests set by hand; restores the real ones when it goes.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/time/clock.h"

namespace test {

class FakeClock {
public:
    explicit FakeClock(uint32_t tick = 0);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void set_tick(uint32_t tick) { tick_ = tick; }
    void advance(uint32_t ms) { tick_ += ms; }
    uint32_t tick() const { return tick_; }
    void set_local_time(platform::LocalTime time);

private:
    std::atomic<uint32_t> tick_;
    // Read by whichever thread logs, while the test may set it.
    mutable std::mutex local_mutex_;
    platform::LocalTime local_{2000, 1, 1, 0, 0, 0};
};

}  // namespace test
