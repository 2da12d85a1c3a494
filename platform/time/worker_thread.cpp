#include "platform/time/worker_thread.h"

#include <algorithm>
#include <system_error>

#include "platform/time/idle.h"

namespace platform {

void MessageQueue::post(ThreadMessage message) {
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    // Not under our lock: the clock's waiters call back into pending() while holding theirs.
    NotifyClockWaiters();
}

bool MessageQueue::wait(uint32_t ms) {
    // The platform clock decides when the deadline is reached, so under a virtual clock the
    // thread wakes exactly at its deadline, in step with the main thread.
    return WaitOnClock(ms, [this] { return pending(); });
}

bool MessageQueue::pending() {
    std::lock_guard lock(mutex_);
    return !messages_.empty();
}

std::deque<ThreadMessage> MessageQueue::take_all() {
    std::lock_guard lock(mutex_);
    std::deque<ThreadMessage> taken;
    taken.swap(messages_);
    return taken;
}

WorkerThread::~WorkerThread() { join(); }

bool WorkerThread::start(std::function<void()> body, std::string& error) {
    {
        std::lock_guard lock(mutex_);
        finished_ = false;
    }
    ClockThreadStarting();
    try {
        thread_ = std::thread([this, body = std::move(body)] {
            ClockThreadBegins();
            body();
            // The body may have been let run by a virtual-clock stop; it will not wait again.
            LeaveClockLockstep();
            {
                std::lock_guard lock(mutex_);
                finished_ = true;
            }
            ended_.notify_all();
        });
    } catch (const std::system_error& e) {
        ClockThreadNotStarted();
        std::lock_guard lock(mutex_);
        finished_ = true;
        error = e.what();
        return false;
    }
    return true;
}

bool WorkerThread::finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool WorkerThread::wait_finished(uint32_t ms) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return finished_; });
}

void WorkerThread::join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform
