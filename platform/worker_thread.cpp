/*
 * Provides a locked message queue between threads and a thread wrapper that records when its body
 * has ended. Waits on the queue follow the tick clock, while wait_finished uses real time.
 */
#include "platform/worker_thread.h"

#include <algorithm>
#include <system_error>

#include "platform/clock.h"

namespace platform {
namespace {

// The longest real sleep between looks at the tick clock: a virtual clock that jumps ahead is
// noticed this late at most. A real clock reaches the deadline in the last slice exactly.
constexpr uint32_t tick_poll_ms = 5;

}  // namespace

void MessageQueue::post(ThreadMessage message) {
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    arrived_.notify_all();
}

bool MessageQueue::wait(uint32_t ms) {
    uint32_t start = tick_ms();
    std::unique_lock lock(mutex_);
    while (messages_.empty()) {
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFFE to 3 gives
        // 5.
        uint32_t elapsed = tick_ms() - start;
        if (elapsed >= ms) return false;
        uint32_t slice = std::min(ms - elapsed, tick_poll_ms);
        arrived_.wait_for(lock, std::chrono::milliseconds(slice));
    }
    return true;
}

std::deque<ThreadMessage> MessageQueue::take_all() {
    std::lock_guard lock(mutex_);
    std::deque<ThreadMessage> taken;
    // Swapping empties the queue in one step, so the lock is not held while the caller works
    // through the messages.
    taken.swap(messages_);
    return taken;
}

WorkerThread::~WorkerThread() { join(); }

bool WorkerThread::start(std::function<void()> body, std::string& error) {
    {
        std::lock_guard lock(mutex_);
        // Reset before the thread exists; done afterwards, it could overwrite the true set by a
        // very short body.
        finished_ = false;
    }
    try {
        thread_ = std::thread([this, body = std::move(body)] {
            body();
            {
                std::lock_guard lock(mutex_);
                // Set under the mutex so that wait_finished cannot miss the change between its
                // test and its sleep.
                finished_ = true;
            }
            ended_.notify_all();
        });
    } catch (const std::system_error& e) {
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
    // The joinable test makes repeated calls harmless, including the destructor's after an
    // explicit join.
    if (thread_.joinable()) thread_.join();
}

}  // namespace platform
