// Base of a worker thread: a derived class supplies run(), the base starts it, asks it to stop
// and gives it Wait(), a sleep that wakes early when the thread is told to quit.
//
// The body's pattern: `while (Wait(period)) { one unit of work; }`.
//
// A derived class must call Stop() in its own destructor: by the time the base destructor
// runs, the derived part is gone while the body may still be inside run(). The base calls
// Stop() too, as a safety net.
#pragma once
#include <atomic>
#include <cstdint>

#include "base/copy_protect.h"
#include "platform/time/worker_thread.h"

class Thread : copy_protect____::protect {
public:
    Thread() = default;
    ~Thread();

    // Stops a running thread first, then starts run() on a new one. When no thread can be made,
    // one line is logged and IsRunning() answers false.
    void Start();

    // Tells the body to quit and waits up to 4000 ms for it; a body still running then is
    // logged and waited for to the end. Nothing when no thread was started.
    void Stop();

    // A thread was started and its body has not returned.
    bool IsRunning() const;

    // For the body, on its own thread: sleeps until a message arrives or `milliseconds` pass
    // (at most 2000), then drops every pending message. False once the thread was told to quit.
    bool Wait(uint32_t milliseconds);

protected:
    virtual void run() = 0;

private:
    void Entry();

    platform::WorkerThread handle_;
    platform::MessageQueue queue_;
    // Written by Stop on the controlling thread and read by Wait on the worker.
    std::atomic<uint32_t> id_{0};
};
