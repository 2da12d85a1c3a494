#include "base/thread.h"

#include <algorithm>
#include <string>

#include "base/com_init.h"
#include "base/error.h"
#include "platform/time/clock.h"

namespace {

constexpr uint32_t stop_wait_ms = 4000;
constexpr uint32_t longest_wait_ms = 2000;

// Ids name started threads; 0 means none runs or it was told to quit.
uint32_t next_thread_id() {
    static std::atomic<uint32_t> counter{0};
    uint32_t id;
    do id = ++counter;
    while (id == 0);
    return id;
}

}  // namespace

Thread::~Thread() { Stop(); }

void Thread::Start() {
    Stop();
    // A new thread starts with an empty queue: a quit left over from the last body is not its.
    queue_.take_all();
    // The id is in place before the body can call Wait.
    id_ = next_thread_id();
    std::string error;
    if (!handle_.start([this] { Entry(); }, error)) {
        id_ = 0;
        log_error("Thread::Start: %s", error.c_str());
        return;
    }
    // Give the new thread the chance to begin before the caller goes on.
    platform::sleep_ms(0);
}

void Thread::Stop() {
    if (!handle_.started()) return;
    if (id_ != 0) {
        id_ = 0;
        queue_.post(platform::ThreadMessage::quit);
    }
    if (!handle_.wait_finished(stop_wait_ms))
        log_error("Thread::Stop: the thread did not end within %u ms", unsigned(stop_wait_ms));
    // Even a late body is waited for: it must not outlive this object.
    handle_.join();
}

bool Thread::IsRunning() const { return handle_.started() && !handle_.finished(); }

bool Thread::Wait(uint32_t milliseconds) {
    if (id_ == 0) return false;
    queue_.wait(std::min(milliseconds, longest_wait_ms));
    bool quit = false;
    for (platform::ThreadMessage message : queue_.take_all())
        if (message == platform::ThreadMessage::quit) quit = true;
    if (quit) {
        id_ = 0;
        return false;
    }
    return true;
}

void Thread::Entry() {
    try {
        run();
    } catch (...) {
        // The raiser has logged it already; a failing body just ends.
    }
    com_uninit();
}
