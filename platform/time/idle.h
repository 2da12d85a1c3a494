// Clock steps that only mean something under the headless back end's virtual clock; with the
// real clock IdlePump does nothing and SleepMs sleeps.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Called by the game's pump after draining the queue with a zero timeout. Under the virtual
// clock: without `reset`, 1 ms passes; with `reset`, 1 ms passes only when no present came
// since the previous reset pump, so a loop that presents every frame is not slowed down.
void IdlePump(bool reset);

// Sleeps `ms` of the platform clock. On the main thread the virtual clock just moves on; on
// other threads it waits for the main thread to get there.
void SleepMs(uint32_t ms);

// For threads that sleep until told otherwise: waits `ms` of the platform clock or until
// `woken` answers true, rechecked after every NotifyClockWaiters; true when woken. Under the
// virtual clock the wait ends exactly at its deadline: the main thread's advance stops there
// and lets this thread run until it waits again (or calls LeaveClockLockstep).
bool WaitOnClock(uint32_t ms, const std::function<bool()>& woken);
// Call after making some waiter's `woken` true, with no lock held that `woken` takes.
void NotifyClockWaiters();
// A thread that was let run by a virtual-clock stop and will not wait again (it is ending).
void LeaveClockLockstep();
// Around the start of a worker thread: before it is made, first thing on it, and when it
// could not be made. Under the virtual clock a new thread joins the lockstep at once, so the
// main thread's time stands still until the new thread first waits.
void ClockThreadStarting();
void ClockThreadBegins();
void ClockThreadNotStarted();

}  // namespace platform

namespace plat = platform;
