/*
 * Answers time queries from a replaceable source first. Without one, the tick comes from the
 * installed system if it keeps a clock, then from CLOCK_MONOTONIC, while local time comes straight
 * from the C library. Sources are copied under the mutex and called outside it, so they may use
 * these functions themselves.
 */
#include "platform/time/clock.h"

#include <time.h>

#include <mutex>
#include <thread>

#include "platform/system/system.h"

namespace platform {
namespace {

// Function-local statics: a program may set its clock from a static constructor, which can
// run before this file's globals would have been initialised.
std::mutex seam_mutex;  // constant-initialised
std::function<uint32_t()>& tick_source() {
    static std::function<uint32_t()> source;
    return source;
}
std::function<LocalTime()>& local_time_source() {
    static std::function<LocalTime()> source;
    return source;
}

}  // namespace

uint32_t tick_ms() {
    std::function<uint32_t()> source;
    {
        std::lock_guard lock(seam_mutex);
        source = tick_source();
    }
    if (source) return source();
    if (System* system = installed())
        if (std::optional<uint32_t> tick = system->Tick()) return *tick;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Computed in 64 bits, then cut: 4294967 s and 296 ms make 4294967296, which returns as 0.
    // Callers should therefore compare ticks by unsigned subtraction.
    uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

void set_tick_source(std::function<uint32_t()> source) {
    std::lock_guard lock(seam_mutex);
    tick_source() = std::move(source);
}

LocalTime local_time_now() {
    std::function<LocalTime()> source;
    {
        std::lock_guard lock(seam_mutex);
        source = local_time_source();
    }
    if (source) return source();
    // localtime_r need not reread TZ by itself, so a changed zone is picked up here.
    tzset();
    time_t now = time(nullptr);
    tm parts{};
    localtime_r(&now, &parts);
    // tm counts years from 1900 and months from 0: 109 and 0 become 2009 and 1.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

void set_local_time_source(std::function<LocalTime()> source) {
    std::lock_guard lock(seam_mutex);
    local_time_source() = std::move(source);
}

void sleep_ms(uint32_t ms) {
    // A zero wait still gives other threads a chance to run.
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
