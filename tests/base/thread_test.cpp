/*
 * Runs real worker threads through Thread's Start, Wait and Stop, and checks when they end and
 * what they log. Wait answers true when its time is up and false once the thread has been told to
 * quit, and the test bodies use that answer to leave their loops. Promises tell the test that a
 * body has reached a certain point. What a body writes to plain locals is read after Stop or after
 * the thread has gone idle. The last tests count how often a thread joins and leaves COM.
 */
#include "base/thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/com_init.h"
#include "base/error.h"
#include "platform/time/com_apartment.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Uses steady_clock, which a change of the system time cannot disturb. The fraction of a
// millisecond is dropped.
long elapsed_ms(Clock::time_point since) {
    return long(std::chrono::duration_cast<milliseconds>(Clock::now() - since).count());
}

// A worker whose body is a function of the test, given the thread so it can call Wait.
class TestThread : public Thread {
public:
    explicit TestThread(std::function<void(TestThread&)> body) : body_(std::move(body)) {}
    // Stop has to run here and not only in the base class: by the time a base destructor runs,
    // body_ is gone and run() no longer reaches this class. Locals that a body captures must be
    // declared before the thread, so that they outlive it.
    ~TestThread() { Stop(); }

private:
    void run() override { body_(*this); }
    std::function<void(TestThread&)> body_;
};

// Polls without asking the thread to quit, so true means that the body ended by itself within the
// limit.
bool becomes_idle(const Thread& thread, milliseconds limit) {
    Clock::time_point start = Clock::now();
    while (thread.IsRunning()) {
        if (Clock::now() - start > limit) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

TEST(Thread, StopBeforeAnyStartDoesNothing) {
    test::LogCapture log;
    TestThread thread([](TestThread&) {});
    EXPECT_FALSE(thread.IsRunning());
    thread.Stop();
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(log.empty());
}

TEST(Thread, WaitOnAnEmptyQueueSleepsItsTimeCappedAtTwoSeconds) {
    struct Result {
        bool woke = false;
        long ms = 0;
    };
    // Sized before the thread starts, so the body only fills in existing elements and the vector
    // never reallocates.
    std::vector<Result> results(2);
    TestThread thread([&](TestThread& self) {
        for (auto [index, wait] : {std::pair{0, 250u}, std::pair{1, 5000u}}) {
            Clock::time_point start = Clock::now();
            results[size_t(index)].woke = self.Wait(wait);
            results[size_t(index)].ms = elapsed_ms(start);
        }
    });
    thread.Start();
    // The body needs about 250 + 2000 ms, as the 5000 ms wait is capped. The limit only keeps a
    // hung worker from blocking the test.
    ASSERT_TRUE(becomes_idle(thread, milliseconds(10000)));
    EXPECT_TRUE(results[0].woke);
    EXPECT_GE(results[0].ms, 200);
    EXPECT_LE(results[0].ms, 400);
    EXPECT_TRUE(results[1].woke);
    EXPECT_GE(results[1].ms, 1800);
    EXPECT_LE(results[1].ms, 2500);
}

TEST(Thread, WaitFollowsTheTickClock) {
    // With the tick source held still, only advancing it ends the wait: a virtual clock can
    // drive the worker.
    test::FakeClock clock(1000);
    std::promise<void> entered;
    bool woke = false;
    TestThread thread([&](TestThread& self) {
        entered.set_value();
        woke = self.Wait(250);
    });
    thread.Start();
    entered.get_future().wait();
    // 400 ms of real time is longer than the 250 ms wait, so a wait that followed real time would
    // have ended by now.
    std::this_thread::sleep_for(milliseconds(400));
    EXPECT_TRUE(thread.IsRunning());
    // 249 ticks must not be enough, and one more makes exactly 250, which must be.
    clock.advance(249);
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_TRUE(thread.IsRunning());
    clock.advance(1);
    EXPECT_TRUE(becomes_idle(thread, milliseconds(2000)));
    thread.Stop();
    EXPECT_TRUE(woke);
}

TEST(Thread, StopWhileTheBodyIsBusyEndsItsNextWaitAtOnce) {
    std::promise<void> busy;
    // The loop can come round again, and a second set_value on the same promise would throw.
    bool busy_signalled = false;
    std::vector<bool> results;
    long last_wait_ms = -1;
    TestThread thread([&](TestThread& self) {
        for (;;) {
            if (!busy_signalled) {
                busy_signalled = true;
                busy.set_value();
            }
            // Stop is called during this sleep, when no Wait is there to receive the quit. The
            // request must be kept until the Wait below asks for it.
            std::this_thread::sleep_for(milliseconds(100));
            Clock::time_point start = Clock::now();
            bool woke = self.Wait(1000);
            last_wait_ms = elapsed_ms(start);
            results.push_back(woke);
            if (!woke) return;
        }
    });
    thread.Start();
    busy.get_future().wait();
    Clock::time_point stop = Clock::now();
    thread.Stop();
    EXPECT_LT(elapsed_ms(stop), 1000);
    EXPECT_FALSE(thread.IsRunning());
    // This has to be an ASSERT, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(results.empty());
    EXPECT_FALSE(results.back());
    EXPECT_LT(last_wait_ms, 500);  // returned without sleeping its 1000 ms
}

TEST(Thread, QuitMessageWakesASleepingWait) {
    std::promise<void> entered;
    // Starts as true, so the false expected at the end can only have come from Wait.
    bool woke = true;
    TestThread thread([&](TestThread& self) {
        entered.set_value();
        woke = self.Wait(2000);
    });
    thread.Start();
    entered.get_future().wait();
    std::this_thread::sleep_for(milliseconds(50));  // well inside the 2000 ms wait
    Clock::time_point stop = Clock::now();
    thread.Stop();
    EXPECT_LT(elapsed_ms(stop), 1000);
    EXPECT_FALSE(woke);
}

TEST(Thread, SecondStartEndsTheFirstBodyBeforeTheSecondBegins) {
    std::mutex mutex;
    std::vector<std::string> events;
    int generation = 0;
    std::promise<void> first_begun, second_begun;
    TestThread thread([&](TestThread& self) {
        int mine;
        {
            std::lock_guard lock(mutex);
            // Each body keeps its own number, since `generation` moves on when the second one
            // begins.
            mine = ++generation;
            events.push_back("begin " + std::to_string(mine));
        }
        (mine == 1 ? first_begun : second_begun).set_value();
        while (self.Wait(50)) {
        }
        std::lock_guard lock(mutex);
        events.push_back("end " + std::to_string(mine));
    });
    thread.Start();
    first_begun.get_future().wait();
    // Start on a running thread must first end the old body. Its loop only finishes when Wait
    // returns false, so "end 1" shows that it was told to quit.
    thread.Start();
    second_begun.get_future().wait();
    EXPECT_TRUE(thread.IsRunning());
    thread.Stop();
    // Read without the lock, as Stop has already ended the last body.
    EXPECT_THAT(events, testing::ElementsAre("begin 1", "end 1", "begin 2", "end 2"));
}

TEST(Thread, ABodyThatReturnsOrThrowsLeavesTheThreadNotRunning) {
    test::LogCapture log;
    TestThread returns([](TestThread&) {});
    TestThread throws([](TestThread&) { throw_error("%s", "body failed"); });
    for (TestThread* thread : {&returns, &throws}) {
        thread->Start();
        EXPECT_TRUE(becomes_idle(*thread, milliseconds(2000)));
        thread->Stop();
        EXPECT_FALSE(thread->IsRunning());
    }
    // The only line comes from the body that threw; a body that returns normally logs nothing.
    EXPECT_THAT(log.lines(), testing::ElementsAre("body failed"));
}

TEST(Thread, StopWaitsForALateBodyAfterLoggingIt) {
    // A body that ignores the quit for longer than the stop's wait must still not outlive
    // the object: Stop logs once and waits for it.
    test::LogCapture log;
    bool ended = false;
    std::promise<void> entered;
    TestThread thread([&](TestThread&) {
        entered.set_value();
        std::this_thread::sleep_for(milliseconds(4300));
        ended = true;
    });
    thread.Start();
    entered.get_future().wait();
    thread.Stop();
    // `ended` is set after the long sleep, so finding it true shows that Stop did not return
    // before the body was done.
    EXPECT_TRUE(ended);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Thread, WaitAfterQuitKeepsAnsweringFalse) {
    std::promise<void> quit_seen;
    std::vector<bool> results;
    TestThread thread([&](TestThread& self) {
        while (self.Wait(20)) {
        }
        // The loop above has already received the quit. If that used it up, this wait would run
        // its 20 ms and answer true.
        results.push_back(self.Wait(20));
        quit_seen.set_value();
    });
    thread.Start();
    std::this_thread::sleep_for(milliseconds(60));
    thread.Stop();
    quit_seen.get_future().wait();
    EXPECT_THAT(results, testing::ElementsAre(false));
}

TEST(Thread, FailedCreationIsLoggedOnceAndLeavesItNotRunning) {
    // A child process that may not make threads; as root it first becomes an ordinary user,
    // whom the process limit binds. Exit 77 means the limit could not be imposed here.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && setuid(65534) != 0) _exit(77);
        rlimit none{0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(77);
        try {
            // Checks that the limit really holds by trying to make a thread. If that works the
            // child gives up with 77, after the join, since destroying a joinable thread ends the
            // process.
            std::thread probe([] {});
            probe.join();
            _exit(77);
        } catch (const std::system_error&) {
        }
        test::LogCapture log;
        TestThread thread([](TestThread&) {});
        thread.Start();
        bool running = thread.IsRunning();
        thread.Stop();
        // The child reports through its exit status because a failed EXPECT would be recorded only
        // in its own copy of the test. _exit also skips the exit handlers and stream buffers
        // inherited from the parent.
        _exit(!running && log.lines().size() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no process limit can be imposed here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ComInit, TwiceOnOneThreadInitialisesOnce) {
    uint32_t before = platform::com_initialize_count();
    // COM is initialised per thread, so a new thread makes sure that no earlier test has done it
    // already.
    std::thread worker([] {
        com_init();
        com_init();
    });
    worker.join();
    EXPECT_EQ(platform::com_initialize_count(), before + 1);
}

TEST(ComInit, AWorkerLeavesWhenItsBodyEndsOnlyIfItJoined) {
    // The counters may already have moved in earlier tests, so only the differences are checked.
    uint32_t started = platform::com_initialize_count();
    uint32_t ended = platform::com_uninitialize_count();
    TestThread joins([](TestThread&) {
        com_init();
        com_init();
    });
    joins.Start();
    // Stop follows Start at once, yet the counts below require that the body ran and that its
    // thread has left COM by the time Stop returns.
    joins.Stop();
    EXPECT_EQ(platform::com_initialize_count(), started + 1);
    EXPECT_EQ(platform::com_uninitialize_count(), ended + 1);

    TestThread never([](TestThread&) {});
    never.Start();
    never.Stop();
    EXPECT_EQ(platform::com_uninitialize_count(), ended + 1);
}

}  // namespace
