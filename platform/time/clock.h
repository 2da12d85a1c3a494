// Clocks: the millisecond tick behind every timer, local time for log stamps, and sleeping.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds of a monotonic clock, truncated to 32 bits (wraps about every 49.7 days).
uint32_t tick_ms();

// Overrides the tick source (tests); empty hands the tick back to the installed system's clock,
// or the real one.
void set_tick_source(std::function<uint32_t()> source);

struct LocalTime {
    int year;   // e.g. 2009
    int month;  // 1 to 12
    int day;    // 1 to 31
    int hour;   // 0 to 23
    int minute;
    int second;
};

// The local time now; the time-zone set-up is read again before each conversion.
LocalTime local_time_now();
void set_local_time_source(std::function<LocalTime()> source);

void sleep_ms(uint32_t ms);

}  // namespace platform
