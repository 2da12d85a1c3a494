/*
 * Waits on the platform tick in short slices, with one mutex and condition variable shared by all
 * waiters. The free functions at the end forward to the current back end.
 */
#include "platform/time/idle.h"

#include <condition_variable>
#include <mutex>

#include "platform/system/backend.h"
#include "platform/time/clock.h"

namespace platform {
namespace {

std::mutex& wait_mutex() {
    static std::mutex mutex;
    return mutex;
}
std::condition_variable& wait_changed() {
    static std::condition_variable changed;
    return changed;
}

// Looks at the tick at least this often, so that a replaced tick source is followed too.
constexpr uint32_t kWaitSliceMs = 5;

}  // namespace

bool Backend::ClockWait(uint32_t ms, const std::function<bool()>& woken) {
    uint32_t start = tick_ms();
    std::unique_lock lock(wait_mutex());
    for (;;) {
        // Tested before the time, so a true answer wins even with ms 0. It runs with the wait
        // mutex held and must not call ClockNotify.
        if (woken && woken()) return true;
        // Unsigned subtraction survives the wrap: from 4294967290 to 4 is 10 ms.
        uint32_t elapsed = tick_ms() - start;
        if (elapsed >= ms) return false;
        // If the tick follows real time, 12 ms takes slices of about 5, 5 and 2.
        uint32_t slice = ms - elapsed < kWaitSliceMs ? ms - elapsed : kWaitSliceMs;
        wait_changed().wait_for(lock, std::chrono::milliseconds(slice));
    }
}

// Taking the mutex briefly keeps a notification from falling between a waiter's test of woken and
// its sleep.
void Backend::ClockNotify() {
    { std::lock_guard lock(wait_mutex()); }
    wait_changed().notify_all();
}

void IdlePump(bool reset) { backend().IdlePump(reset); }
void SleepMs(uint32_t ms) { backend().Sleep(ms); }
bool WaitOnClock(uint32_t ms, const std::function<bool()>& woken) {
    return backend().ClockWait(ms, woken);
}
void NotifyClockWaiters() { backend().ClockNotify(); }
void LeaveClockLockstep() { backend().ClockLeave(); }
void ClockThreadStarting() { backend().ClockThreadStarting(); }
void ClockThreadBegins() { backend().ClockThreadBegins(); }
void ClockThreadNotStarted() { backend().ClockThreadNotStarted(); }

}  // namespace platform
