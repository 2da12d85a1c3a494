// The headless run's clock: milliseconds that pass only when the run says so (a sleep, a wait,
// a present, an idle pump), so that every run of a script repeats exactly. Ticks are the low 32
// bits, wrapping as the real tick does.
//
// Lockstep: other threads wait on it with WaitUntil. An advance stops at every deadline such a
// thread waits for, and lets that thread run until it waits again (or leaves lockstep), so a
// sound thread's 250 ms wait ends at exactly 250 ms whatever the machine's speed.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <vector>

namespace platform::headless {

class VirtualClock {
public:
    explicit VirtualClock(uint64_t start = 0) : now_(start) {}

    uint64_t Now() const { return now_.load(std::memory_order_acquire); }
    uint32_t Tick() const { return uint32_t(Now()); }

    // Moves on; listeners then hear (from, to) on the advancing thread, in the order they came,
    // once for each lockstep stop on the way.
    void Advance(uint64_t ms);
    void AdvanceTo(uint64_t when);
    void Reset(uint64_t start);

    using Listener = std::function<void(uint64_t from, uint64_t to)>;
    // Answers an id for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int id);

    // Blocks until the clock reaches `deadline` or `woken` (checked now and after each Notify)
    // says true; answers whether it was woken. `woken` runs under the clock's lock, so whoever
    // makes it true calls Notify after releasing its own locks.
    bool WaitUntil(uint64_t deadline, const std::function<bool()>& woken);
    void Notify();
    // A thread that was let run by a stop and will not wait again (it ends) says so here, so
    // the advance that stopped for it goes on at once.
    void LeaveLockstep();
    // A thread about to be made counts as running at once (ThreadStarting, on the thread that
    // makes it), until its first wait or its end; ThreadBegins, first thing on the new thread,
    // makes that thread the one the count stands for. Every advance first waits for such
    // threads, as it does for threads a stop let run.
    void ThreadStarting();
    void ThreadBegins();
    void ThreadNotStarted();
    // How many threads wait on the clock now.
    size_t Waiting();

private:
    struct Waiter {
        uint64_t deadline;
        bool released = false;
    };
    void Tell(uint64_t from, uint64_t to);
    void StopRunning(std::unique_lock<std::mutex>& lock);

    std::atomic<uint64_t> now_;
    std::mutex listeners_mutex_;
    std::vector<std::pair<int, Listener>> listeners_;
    int next_id_ = 1;

    std::mutex mutex_;  // waiters and the running count
    std::condition_variable changed_;
    std::list<Waiter*> waiters_;
    int running_ = 0;  // threads let run by a stop that have not waited again
};

}  // namespace platform::headless
