#include "platform/headless/virtual_clock.h"

#include <algorithm>

namespace platform::headless {
namespace {

// Whether this thread was let run by a stop and has not waited again since.
thread_local const VirtualClock* released_by = nullptr;

// A thread that blocks on something other than the clock would hold an advance forever; after
// this much real time the advance goes on without it (the run is then no longer exact).
constexpr auto kLockstepPatience = std::chrono::seconds(2);

}  // namespace

void VirtualClock::Tell(uint64_t from, uint64_t to) {
    if (from == to) return;
    // Calls go to a copy, so a listener may add or remove listeners without deadlock; one removed
    // meanwhile can still get this call.
    std::vector<std::pair<int, Listener>> listeners;
    {
        std::lock_guard lock(listeners_mutex_);
        listeners = listeners_;
    }
    for (auto& entry : listeners) entry.second(from, to);
}

void VirtualClock::Advance(uint64_t ms) {
    uint64_t target = Now() + ms;
    for (;;) {
        std::unique_lock lock(mutex_);
        // A thread just started, or let run by a stop, gets to its next wait first.
        if (running_ > 0 &&
            !changed_.wait_for(lock, kLockstepPatience, [this] { return running_ == 0; }))
            running_ = 0;
        uint64_t now = Now();
        uint64_t stop = target;
        bool stopping = false;
        for (Waiter* waiter : waiters_)
            if (!waiter->released && waiter->deadline <= stop) {
                stop = std::max(waiter->deadline, now);
                stopping = true;
            }
        now_.store(stop, std::memory_order_release);
        if (!stopping) {
            lock.unlock();
            changed_.notify_all();
            Tell(now, stop);
            return;
        }
        for (Waiter* waiter : waiters_)
            if (!waiter->released && waiter->deadline <= stop) {
                waiter->released = true;
                ++running_;
            }
        lock.unlock();
        Tell(now, stop);
        changed_.notify_all();
        lock.lock();
        if (!changed_.wait_for(lock, kLockstepPatience, [this] { return running_ == 0; }))
            running_ = 0;
    }
}

void VirtualClock::AdvanceTo(uint64_t when) {
    uint64_t now = Now();
    if (when > now) Advance(when - now);
}

void VirtualClock::Reset(uint64_t start) {
    std::lock_guard lock(mutex_);
    now_.store(start, std::memory_order_release);
    running_ = 0;
}

int VirtualClock::AddListener(Listener listener) {
    std::lock_guard lock(listeners_mutex_);
    int id = next_id_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void VirtualClock::RemoveListener(int id) {
    std::lock_guard lock(listeners_mutex_);
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void VirtualClock::StopRunning(std::unique_lock<std::mutex>&) {
    if (released_by != this) return;
    released_by = nullptr;
    // The count may already be zero, cleared by Reset or by an advance that lost patience.
    if (running_ > 0) --running_;
    changed_.notify_all();
}

bool VirtualClock::WaitUntil(uint64_t deadline, const std::function<bool()>& woken) {
    std::unique_lock lock(mutex_);
    // The lock is held from here until this thread sleeps or returns, so an advance that sees the
    // count fall also finds the new deadline in the list.
    StopRunning(lock);
    Waiter waiter{deadline};
    waiters_.push_back(&waiter);
    bool was_woken = false;
    for (;;) {
        if (woken && woken()) {
            was_woken = true;
            break;
        }
        if (waiter.released || Now() >= deadline) break;
        changed_.wait(lock);
    }
    waiters_.remove(&waiter);
    if (waiter.released) released_by = this;  // runs on until its next wait
    return was_woken;
}

// Passing through the mutex lets a waiter that has just found `woken` false fall asleep first, so
// the notification is not lost.
void VirtualClock::Notify() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

size_t VirtualClock::Waiting() {
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

void VirtualClock::ThreadStarting() {
    std::lock_guard lock(mutex_);
    ++running_;
}

void VirtualClock::ThreadBegins() { released_by = this; }

void VirtualClock::ThreadNotStarted() {
    {
        std::lock_guard lock(mutex_);
        if (running_ > 0) --running_;
    }
    changed_.notify_all();
}

void VirtualClock::LeaveLockstep() {
    std::unique_lock lock(mutex_);
    StopRunning(lock);
}

}  // namespace platform::headless
