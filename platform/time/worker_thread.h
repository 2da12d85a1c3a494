// The pieces a worker thread is made of: a thread that reports when its body has ended, and
// the thread's message queue with a timed wait on the engine's tick clock.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

enum class ThreadMessage { quit };

class MessageQueue {
public:
    void post(ThreadMessage message);

    // Waits until a message is pending or `ms` milliseconds of the platform clock have passed;
    // true when a message is pending. A virtual clock drives the deadline in lockstep.
    bool wait(uint32_t ms);
    bool pending();

    // Every pending message, oldest first; the queue is empty afterwards.
    std::deque<ThreadMessage> take_all();

private:
    std::mutex mutex_;
    std::deque<ThreadMessage> messages_;
};

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();  // joins a thread that was not joined yet
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `body` on a new thread. False, with the system's reason in `error`, when no thread
    // could be made. Only when no thread is held.
    bool start(std::function<void()> body, std::string& error);

    // A thread was started and not joined yet.
    bool started() const { return thread_.joinable(); }

    // The body has returned (true also before any start).
    bool finished() const;

    // Waits up to `ms` real milliseconds for the body to return; true when it has.
    bool wait_finished(uint32_t ms);

    // Waits for the thread to end, however long that takes, and lets it go.
    void join();

private:
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = true;
};

}  // namespace platform
