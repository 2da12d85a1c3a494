// The queue's order rules and the window life cycle, over the headless back end.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/win/game_window.h"
#include "platform/win/window.h"
#include "tests/platform/recording_window.h"
#include "tests/support/temp_dir.h"

namespace {

// Records each message before dispatching it, so the list also holds the ones whose handling
// destroys a window. A procedure that leaves its window invalid gets WM_PAINT again and again, and
// the guard of 100 ends that loop. WM_QUIT stops it early, leaving anything still pending for the
// next call.
std::vector<UINT> drain(std::vector<MSG>* out = nullptr) {
    std::vector<UINT> order;
    MSG msg;
    for (int guard = 0; guard < 100 && platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
         ++guard) {
        order.push_back(msg.message);
        if (out) out->push_back(msg);
        platform::DispatchMessage(&msg);
        if (msg.message == WM_QUIT) break;
    }
    return order;
}

// Restarting on both sides keeps one test's state from reaching the next. A test that sets an
// environment variable restarts once more in its body, because SetUp ran before the variable was
// set.
class Queue : public ::testing::Test {
protected:
    void SetUp() override { platform::headless::restart(); }
    void TearDown() override { platform::headless::restart(); }
};

TEST_F(Queue, CreateSendsCreateWithTheUserPointerAlreadySet) {
    struct Seen {
        void* user = nullptr;
        CREATESTRUCT create{};
        int messages = 0;
    } seen;
    // The lambda captures nothing, so the window's user pointer is its one way to reach seen.
    auto proc = [](HWND hwnd, UINT message, WPARAM w, LPARAM l) -> LRESULT {
        auto* s = static_cast<Seen*>(platform::GetWindowUser(hwnd));
        if (s) {
            // Only the first message that finds the pointer may fill create. If some other message
            // came first, create would stay zero and the size checks below would fail.
            if (s->messages++ == 0 && message == WM_CREATE)
                s->create = *reinterpret_cast<CREATESTRUCT*>(l);
            s->user = s;
        }
        return platform::DefWindowProc(hwnd, message, w, l);
    };
    platform::WindowCreateParams params;
    params.style = platform::kGameWindowStyle;
    params.x = 320;
    params.y = 180;
    params.width = 1280;
    params.height = 720;
    HWND hwnd = platform::CreateWindow(params, proc, &seen);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(seen.user, &seen);
    EXPECT_EQ(seen.create.x, 320);
    EXPECT_EQ(seen.create.y, 180);
    EXPECT_EQ(seen.create.cx, 1280);
    EXPECT_EQ(seen.create.cy, 720);
    EXPECT_EQ(DWORD(seen.create.style), 0x02CA0000u);
    RECT rect{};
    ASSERT_TRUE(platform::GetWindowRect(hwnd, &rect));
    EXPECT_EQ(rect.left, 320);
    // The bottom edge is the top plus the height, 180 + 720 = 900, so the rectangle spans the size
    // asked for.
    EXPECT_EQ(rect.bottom, 180 + 720);
    platform::DestroyWindow(hwnd);
}

TEST_F(Queue, AWindowThatRefusesCreationIsNotMade) {
    // Returning -1 from WM_CREATE refuses the window. CreateWindow must then give null, so there
    // is no handle to destroy.
    auto refuse = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        return message == WM_CREATE ? -1 : 0;
    };
    EXPECT_EQ(platform::CreateWindow({}, refuse, nullptr), nullptr);
}

TEST_F(Queue, QuitComesAfterPostedMessagesAndPaintLast) {
    test::RecordingWindow window;
    platform::ShowWindow(window.hwnd, SW_SHOW);
    // The focus arrives with ShowWindow, and the window's first paint.
    std::vector<UINT> shown = {WM_ACTIVATE, WM_PAINT};
    EXPECT_EQ(drain(), shown);
    // The calls are deliberately out of delivery order: the paint is requested first and the quit
    // is posted between two messages, yet both messages must come before the quit.
    platform::InvalidateRect(window.hwnd, nullptr, false);
    platform::PostMessage(window.hwnd, WM_USER + 1, 0, 0);
    platform::PostQuitMessage(7);
    platform::PostMessage(window.hwnd, WM_USER + 2, 0, 0);
    std::vector<MSG> seen;
    std::vector<UINT> order = drain(&seen);
    // The pending paint never beats posted messages or WM_QUIT.
    std::vector<UINT> expected = {WM_USER + 1, WM_USER + 2, WM_QUIT};
    EXPECT_EQ(order, expected);
    // drain stops at WM_QUIT, so the last recorded message is the quit and its wParam carries the
    // exit code.
    EXPECT_EQ(seen.back().wParam, WPARAM(7));
    // Then the paint, which DefWindowProc validated.
    EXPECT_EQ(drain(), std::vector<UINT>{WM_PAINT});
    EXPECT_TRUE(drain().empty());
}

TEST_F(Queue, PaintStaysPendingUntilValidated) {
    auto ignore_paint = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    HWND hwnd = platform::CreateWindow({}, ignore_paint, nullptr);
    ASSERT_NE(hwnd, nullptr);
    platform::ShowWindow(hwnd, SW_SHOW);
    MSG msg;
    // This drain ends at its guard of 100 messages, not on an empty queue, since the paint keeps
    // coming back.
    drain();  // activation and the first paint, which the procedure leaves invalid
    // PM_REMOVE does not take WM_PAINT away. It is made from the invalid region, so it returns
    // until ValidateRect clears that region.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, UINT(WM_PAINT));
    }
    EXPECT_TRUE(platform::ValidateRect(hwnd, nullptr));
    EXPECT_FALSE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    platform::InvalidateRect(hwnd, nullptr, false);
    EXPECT_TRUE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    platform::DestroyWindow(hwnd);
}

TEST_F(Queue, DestroyedWindowsGetNothingMore) {
    test::RecordingWindow window;
    // This message is left in the queue on purpose: destroying the window must drop it, which the
    // empty drain below shows.
    platform::PostMessage(window.hwnd, WM_USER, 0, 0);
    window.log.clear();
    ASSERT_TRUE(platform::DestroyWindow(window.hwnd));
    std::vector<UINT> expected = {WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(window.Messages(), expected);
    // From here on the log must stay empty, whatever is sent or posted to the dead handle.
    window.log.clear();
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(platform::SendMessage(window.hwnd, WM_USER, 0, 0), 0);
    EXPECT_FALSE(platform::PostMessage(window.hwnd, WM_USER, 0, 0));
    EXPECT_FALSE(platform::DestroyWindow(window.hwnd));
    EXPECT_TRUE(window.log.empty());
}

TEST_F(Queue, WindowCloseDestroysThroughDefWindowProc) {
    test::RecordingWindow window;
    // Nothing in this test calls DestroyWindow, so the handle can only disappear through the
    // handling of WM_CLOSE.
    platform::PostMessage(window.hwnd, WM_CLOSE, 0, 0);
    drain();
    EXPECT_FALSE(platform::IsWindow(window.hwnd));
}

TEST_F(Queue, FailedWindowIsNull) {
    test::ScopedEnv fail("RUVIMA_HEADLESS_FAIL", "window");
    platform::headless::restart();
    test::RecordingWindow window;
    EXPECT_EQ(window.hwnd, nullptr);
    EXPECT_NE(platform::GetLastError(), 0u);
}

TEST_F(Queue, VirtualWaitsMoveTheClockToTheNextScriptedEvent) {
    test::TempDir dir;
    // Each line starts with its time on the clock in milliseconds, so the key goes down at 50 and
    // up at 1000.
    auto script = dir.write("input.txt", "50 keydown A\n1000 keyup A\n");
    test::ScopedEnv input("RUVIMA_HEADLESS_INPUT", script.c_str());
    platform::headless::restart();
    test::RecordingWindow window;
    uint32_t start = platform::headless::clock().Tick();
    EXPECT_EQ(start, 0u);
    // A limited wait that ends before the event.
    EXPECT_FALSE(platform::WaitMessage(20));
    EXPECT_EQ(platform::headless::clock().Tick(), 20u);
    // One that would end after it stops at it and delivers it.
    EXPECT_TRUE(platform::WaitMessage(500));
    // The wait began at 20 and could have run to 520, but the event at 50 cuts it short.
    EXPECT_EQ(platform::headless::clock().Tick(), 50u);
    // Checked before drain: the key state changes when the wait delivers the event, not when its
    // message is dispatched.
    EXPECT_TRUE(platform::IsKeyDown('A'));
    drain();
    // No limit: straight to the next event.
    EXPECT_TRUE(platform::WaitMessage(-1));
    EXPECT_EQ(platform::headless::clock().Tick(), 1000u);
    drain();
    EXPECT_FALSE(platform::IsKeyDown('A'));
}

TEST_F(Queue, UnlimitedWaitWithoutScriptEndsTheRun) {
    // The statement runs in a child process, which must exit with code 3 and print the text to
    // stderr, so the test process itself survives.
    EXPECT_EXIT(
        {
            platform::headless::restart();
            platform::WaitMessage(-1);
        },
        ::testing::ExitedWithCode(3), "headless: unlimited wait with no scripted input left");
}

// Once the script is used up, a game that only idles (limited waits, no close) ends ten minutes
// of the clock after the last step, not at the caller's time limit.
TEST_F(Queue, IdlingLongAfterTheScriptEndsTheRun) {
    test::TempDir dir;
    // The only step is at 100 s, so the idle limit falls at 100 + 600 = 700 s.
    auto script = dir.write("input.txt", "100000 keydown A\n");
    test::ScopedEnv input("RUVIMA_HEADLESS_INPUT", script.c_str());
    EXPECT_EXIT(
        {
            platform::headless::restart();
            test::RecordingWindow window;
            while (platform::headless::clock().Tick() < 800 * 1000) {
                platform::WaitMessage(1000);
                drain();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(3), "headless: no scripted input left for 600 s of the clock");
    // Just short of it the run goes on.
    platform::headless::restart();
    test::RecordingWindow window;
    // 699 s is one wait of 1000 ms short of the limit.
    while (platform::headless::clock().Tick() < 699 * 1000) {
        platform::WaitMessage(1000);
        drain();
    }
    // The script never releases the key, so it still being down shows that the step was delivered.
    EXPECT_TRUE(platform::IsKeyDown('A'));
}

TEST_F(Queue, TerminationDuringARealClockWaitBecomesClose) {
    test::ScopedEnv real("RUVIMA_HEADLESS_CLOCK", "real");
    platform::headless::restart();
    test::RecordingWindow window;
    std::thread sender([] {
        usleep(50 * 1000);
        // The signal goes to the process as a whole, so either thread may be the one that takes
        // it.
        kill(getpid(), SIGTERM);
    });
    while (!platform::WaitMessage(-1)) {
    }
    // A thread still joinable when destroyed would terminate the program, so it is joined before
    // the checks.
    sender.join();
    std::vector<UINT> order = drain();
    // Other messages may be queued beside it, so the test asks only that WM_CLOSE is among them.
    EXPECT_NE(std::find(order.begin(), order.end(), UINT(WM_CLOSE)), order.end());
    EXPECT_FALSE(platform::IsWindow(window.hwnd));
}

// With no window to ask, a termination signal ends the message loop itself.
TEST_F(Queue, TerminationWithoutAWindowEndsTheLoop) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        platform::headless::restart();
        // raise returns after the handler has run on this thread, so the next line can look for
        // the quit without waiting.
        ASSERT_EQ(std::raise(signal), 0);
        MSG msg{};
        ASSERT_TRUE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, UINT(WM_QUIT));
        EXPECT_EQ(msg.wParam, 0u);
    }
    platform::headless::restart();
}

}  // namespace
