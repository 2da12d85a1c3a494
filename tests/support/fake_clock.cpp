/*
 * Feeds the platform's tick and local time from this object through callbacks that hold `this`;
 * the destructor replaces them with empty ones before the object goes.
 */
#include "tests/support/fake_clock.h"

namespace test {

FakeClock::FakeClock(uint32_t tick) : tick_(tick) {
    platform::set_tick_source([this] { return tick_.load(); });
    platform::set_local_time_source([this] {
        std::lock_guard lock(local_mutex_);
        return local_;
    });
}

FakeClock::~FakeClock() {
    platform::set_tick_source({});
    platform::set_local_time_source({});
}

void FakeClock::set_local_time(platform::LocalTime time) {
    std::lock_guard lock(local_mutex_);
    local_ = time;
}

}  // namespace test
