/*
 * Runs the headless platform through its virtual clock, its input scripts and its picture
 * captures. Sleeps, idle pumps and presents move the clock, other threads wait on it in lockstep,
 * and script steps take effect once their time has come. The settings come from RUVIMA_HEADLESS_
 * environment variables that are read at a restart, so a test that changes one must restart again
 * before it uses the platform. The fixture restarts around every test, which puts the shared clock
 * back to its start.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/input_script.h"
#include "platform/time/clock.h"
#include "platform/time/idle.h"
#include "platform/time/worker_thread.h"
#include "platform/win/window.h"
#include "tests/platform/recording_window.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::headless::clock;

class Headless : public ::testing::Test {
protected:
    void SetUp() override { platform::headless::restart(); }
    // The test's ScopedEnv locals are already gone here, so this restart runs without their
    // settings.
    void TearDown() override { platform::headless::restart(); }
};

// A file that cannot be opened gives an empty list and no error of its own.
std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(Headless, IdlePumpOnlyAddsWhenNoPresentCameBetweenResetPumps) {
    test::RecordingWindow window;
    std::vector<uint8_t> frame(4, 0);
    struct Step {
        const char* what;
        uint32_t after;  // the tick once the step ran
    };
    // A present counts as just made at the start; the frame step is 16.
    const Step steps[] = {
        {"reset", 0},  {"reset", 1},    {"present", 17}, {"reset", 17}, {"reset", 18},
        {"plain", 19}, {"present", 35}, {"plain", 36},   {"reset", 36}, {"reset", 37},
    };
    // A present adds 16 and a plain pump adds 1. A reset pump adds 1 only if no present came since
    // the last reset pump: 17 stays 17 right after the present, and the next reset gives 18. A
    // plain pump in between does not use up the present, so the reset at 36 adds nothing either.
    for (const Step& step : steps) {
        std::string what = step.what;
        if (what == "reset") platform::IdlePump(true);
        if (what == "plain") platform::IdlePump(false);
        if (what == "present") platform::Present(frame.data(), 1, 1, 4, RECT{0, 0, 1, 1});
        EXPECT_EQ(platform::tick_ms(), step.after) << what;
    }
}

TEST_F(Headless, ACommandLoopPresentsItsKthFrameAtKSteps) {
    test::TempDir dir;
    auto trace = dir.path() / "trace.txt";
    test::ScopedEnv trace_env("RUVIMA_HEADLESS_TRACE", trace.c_str());
    test::ScopedEnv frame_env("RUVIMA_HEADLESS_FRAME", "20");
    platform::headless::restart();
    test::RecordingWindow window;
    std::vector<uint8_t> frame(4, 0);
    uint32_t t0 = platform::tick_ms();
    for (int k = 0; k < 3; ++k) {
        // Adds no time in this loop, because a present precedes each of these pumps and the first
        // one counts a present as just made. Only the three frame steps of 20 remain, 60 in all.
        platform::IdlePump(true);
        platform::Present(frame.data(), 1, 1, 4, RECT{0, 0, 1, 1});
    }
    EXPECT_EQ(platform::tick_ms(), t0 + 60);
    std::vector<std::string> presents;
    for (const auto& line : read_lines(trace))
        if (line.find(" present ") != std::string::npos) presents.push_back(line);
    // Each present is stamped with the time before its own step is added, hence 0, 20 and 40. The
    // crc stays the same because the same bytes are shown each time.
    std::vector<std::string> expected = {"0 present 1 0 crc=2144DF1C",
                                         "20 present 2 20 crc=2144DF1C",
                                         "40 present 3 40 crc=2144DF1C"};
    EXPECT_EQ(presents, expected);
}

TEST_F(Headless, TheTickWrapsAt32Bits) {
    // Starts 296 ms below 2^32, so the two sleeps of 500 ms in total cross the limit.
    test::ScopedEnv start("RUVIMA_HEADLESS_CLOCK", "virtual:4294967000");
    platform::headless::restart();
    test::RecordingWindow window;  // the first window call checks the tick source
    EXPECT_EQ(platform::tick_ms(), 4294967000u);
    platform::SleepMs(200);
    EXPECT_EQ(platform::tick_ms(), 4294967200u);
    platform::SleepMs(300);
    // 4294967500 - 4294967296 = 204. Now() is 64 bits wide and keeps counting past the wrap.
    EXPECT_EQ(platform::tick_ms(), 204u);
    EXPECT_EQ(clock().Now(), 4294967500u);
}

TEST_F(Headless, ListenersHearEveryAdvance) {
    std::vector<std::pair<uint64_t, uint64_t>> heard;
    // The listener refers to `heard` on this stack frame, so it has to be removed before the test
    // returns. The id is what removes it.
    int id = clock().AddListener([&](uint64_t from, uint64_t to) { heard.emplace_back(from, to); });
    platform::SleepMs(5);
    platform::IdlePump(false);
    clock().RemoveListener(id);
    // Falls after the removal and must not appear in the list.
    platform::SleepMs(5);
    std::vector<std::pair<uint64_t, uint64_t>> expected = {{0, 5}, {5, 6}};
    EXPECT_EQ(heard, expected);
}

TEST_F(Headless, AnotherThreadsWaitEndsExactlyWhenItIsDue) {
    // Written by the thread alone and read here after join(), so it needs no lock.
    std::vector<uint32_t> woke;
    std::thread sound([&] {
        for (int i = 0; i < 4; ++i) {
            platform::SleepMs(250);  // off the main thread: waits for the clock
            woke.push_back(platform::tick_ms());
        }
        // The thread will not wait again, so it leaves the lockstep before it ends and later
        // advances need not count on it.
        clock().LeaveLockstep();
    });
    while (clock().Waiting() == 0) std::this_thread::yield();
    // The loop above made sure that the first wait is registered; otherwise time could pass before
    // the thread had begun to wait. This single sleep must stop at each due time, or the thread
    // would read 1000 instead of 250, 500 and 750.
    platform::SleepMs(1000);
    sound.join();
    std::vector<uint32_t> expected = {250, 500, 750, 1000};
    EXPECT_EQ(woke, expected);
    EXPECT_EQ(platform::tick_ms(), 1000u);
}

TEST_F(Headless, AWaitCanBeWokenBeforeItsDeadline) {
    for (const char* kind : {"virtual", "real"}) {
        SCOPED_TRACE(kind);
        test::ScopedEnv clock_kind("RUVIMA_HEADLESS_CLOCK", kind);
        platform::headless::restart();
        std::atomic<bool> flag{false};
        std::atomic<bool> result{false};
        uint32_t before = platform::tick_ms();
        // The wait is about a quarter of an hour long, so a prompt join means that the wake-up
        // worked. With a predicate, a true result says that the condition was met and not that the
        // time ran out.
        std::thread waiter(
            [&] { result = platform::WaitOnClock(1000000, [&] { return flag.load(); }); });
        // The flag is set before the notification, so a waiter that wakes finds its condition
        // already true.
        flag = true;
        platform::NotifyClockWaiters();
        waiter.join();
        EXPECT_TRUE(result);
        // The virtual clock must not have moved, since nothing advanced it. The real one runs by
        // itself, so its tick cannot be compared.
        if (std::string(kind) == "virtual") {
            EXPECT_EQ(platform::tick_ms(), before);
        }
    }
}

TEST_F(Headless, ANewThreadJoinsTheLockstepBeforeTimeMovesOn) {
    // The body is slow to reach its first wait; the advances right after the start must not
    // run ahead of it.
    std::atomic<uint32_t> woke[2] = {0, 0};
    // Counted after woke[i] is stored, so a count of 2 means that both ticks are there. It is
    // atomic because the main thread polls it while the worker runs.
    std::atomic<int> waits{0};
    std::string error;
    platform::WorkerThread worker;
    ASSERT_TRUE(worker.start(
        [&] {
            // This delay is in real time, which the virtual clock does not see.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (int i = 0; i < 2; ++i) {
                platform::WaitOnClock(300, nullptr);
                woke[i] = platform::tick_ms();
                ++waits;
            }
        },
        error));
    // If the clock moved on without the worker, its first wait would start at 10 or later and end
    // at 310 or later instead of 300.
    platform::SleepMs(10);
    EXPECT_EQ(platform::tick_ms(), 10u);
    platform::SleepMs(990);
    // A body that fell behind still gets its waits done, so that it can be joined.
    for (int i = 0; i < 100 && waits < 2; ++i) {
        // Real time lets the worker reach its wait, and the advance after it ends that wait. The
        // number of rounds is limited so that the loop itself cannot hang.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        platform::SleepMs(100);
    }
    worker.join();
    EXPECT_EQ(woke[0].load(), 300u);
    EXPECT_EQ(woke[1].load(), 600u);
}

TEST_F(Headless, APeriodicWaitOnTheClockRunsInLockstep) {
    std::vector<uint32_t> woke;
    std::thread worker([&] {
        // Without a predicate the wait returns false when its time is up. The size is tested after
        // the wait, so a fourth wait takes place but records nothing.
        while (!platform::WaitOnClock(300, nullptr) && woke.size() < 3)
            woke.push_back(platform::tick_ms());
        platform::LeaveClockLockstep();
    });
    while (clock().Waiting() == 0) std::this_thread::yield();
    platform::SleepMs(1000);  // stops at 300, 600 and 900; the fourth wait ends the loop at 1200
    EXPECT_EQ(platform::tick_ms(), 1000u);
    // Moves from 1000 to 1500, past the end of the fourth wait at 1200. Without it join() would
    // not return.
    platform::SleepMs(500);
    worker.join();
    std::vector<uint32_t> expected = {300, 600, 900};
    EXPECT_EQ(woke, expected);
}

TEST_F(Headless, ScriptLinesBecomeEventsInTimeOrder) {
    using Kind = platform::InputEvent::Kind;
    std::vector<platform::headless::ScriptStep> steps;
    std::string error;
    // The lines are out of order on purpose: the click at 200 comes before the chord at 100.
    // Comments, blank lines and a # right after a space must all be skipped, while the steps that
    // share the time 300 keep the order of their lines.
    ASSERT_TRUE(platform::headless::parse_input_script(
        "# a comment\n200 click L 10 20  # the button\n\n100 key MENU+RETURN\n300 repeat NEXT "
        "2\n300 "
        "snap a #snap\n400 display 800 600\n",
        steps, error))
        << error;
    struct Expect {
        uint64_t time;
        Kind kind;
        WORD vk;
    };
    // A chord presses its keys from left to right and releases them in reverse. A repeat of 2
    // gives two key-down events and no release.
    const Expect expected[] = {
        {100, Kind::KeyDown, VK_MENU}, {100, Kind::KeyDown, VK_RETURN},
        {100, Kind::KeyUp, VK_RETURN}, {100, Kind::KeyUp, VK_MENU},
        {200, Kind::ButtonDown, 0},    {200, Kind::ButtonUp, 0},
        {300, Kind::KeyDown, VK_NEXT}, {300, Kind::KeyDown, VK_NEXT},
    };
    // The snap and the display step carry no input event, so they are checked separately at
    // indexes 8 and 9.
    ASSERT_EQ(steps.size(), std::size(expected) + 2);
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(steps[i].time, expected[i].time) << i;
        EXPECT_EQ(steps[i].event.kind, expected[i].kind) << i;
        EXPECT_EQ(steps[i].event.vk, expected[i].vk) << i;
    }
    EXPECT_TRUE(steps[6].event.repeat);
    EXPECT_EQ(steps[4].event.x, 10);
    EXPECT_EQ(steps[4].event.y, 20);
    EXPECT_EQ(steps[8].kind, platform::headless::ScriptStep::Kind::Snap);
    EXPECT_EQ(steps[8].name, "a");
    EXPECT_EQ(steps[9].kind, platform::headless::ScriptStep::Kind::Display);
}

TEST_F(Headless, ExtendedKeysCarryTheirFlag) {
    struct Case {
        const char* line;
        WORD vk;
        bool extended;
    };
    // The flag comes from the EXT_ prefix alone: LEFT without it is not extended. The prefix may
    // also stand before a name that begins with VK_.
    const Case cases[] = {
        {"1 keydown EXT_RETURN", VK_RETURN, true},   {"1 keydown RETURN", VK_RETURN, false},
        {"1 keydown EXT_CONTROL", VK_CONTROL, true}, {"1 keydown EXT_MENU", VK_MENU, true},
        {"1 keydown EXT_VK_LEFT", VK_LEFT, true},    {"1 keyup EXT_DOWN", VK_DOWN, true},
        {"1 repeat EXT_RETURN 1", VK_RETURN, true},  {"1 keydown LEFT", VK_LEFT, false},
    };
    for (const Case& c : cases) {
        std::vector<platform::headless::ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(platform::headless::parse_input_script(c.line, steps, error)) << error;
        ASSERT_EQ(steps.size(), 1u) << c.line;
        EXPECT_EQ(steps[0].event.vk, c.vk) << c.line;
        EXPECT_EQ(steps[0].event.extended, c.extended) << c.line;
    }
    // In a chord, each key keeps its own flag on the press and on the release.
    std::vector<platform::headless::ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(
        platform::headless::parse_input_script("1 key EXT_MENU+EXT_RETURN+A", steps, error));
    // Three presses followed by three releases in reverse order, so the flags read the same from
    // both ends.
    ASSERT_EQ(steps.size(), 6u);
    const bool extended[] = {true, true, false, false, true, true};
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].event.extended, extended[i]) << i;
}

TEST_F(Headless, BadScriptLinesAreNamed) {
    // In the last entry the # cuts off the second coordinate, which leaves a click with too few
    // numbers.
    const char* bad[] = {"x key A",         "100 key NOPE",         "100 fly",
                         "100 key EXT_",    "100 keydown EXT_NOPE", "100 click Q 1 2",
                         "100 move 1",      "100 snap ../escape",   "100 display 0 600",
                         "100 focus maybe", "100 click L 1 # 2"};
    for (const char* line : bad) {
        std::vector<platform::headless::ScriptStep> steps;
        std::string error;
        // The good first line shows that the parser counts lines and names the bad one.
        EXPECT_FALSE(
            platform::headless::parse_input_script(std::string("1 close\n") + line, steps, error))
            << line;
        // The message quotes the whole line as written, including the text after a #.
        EXPECT_EQ(error, std::string("line 2: ") + line);
    }
}

// Returns no pixels and leaves w and h alone when the file cannot be opened, so callers must check
// the size first.
std::vector<uint8_t> read_png_rgba(const std::filesystem::path& path, int& w, int& h) {
    png_image image;
    // libpng's simplified interface needs a zeroed struct with its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    // The format must be set between the two read calls: it asks libpng to convert to 8-bit RGBA,
    // and PNG_IMAGE_SIZE depends on it. The row stride of 0 below means rows without padding.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    w = int(image.width);
    h = int(image.height);
    return pixels;
}

TEST_F(Headless, SnapHoldsThePresentedBytesWithAlpha) {
    test::TempDir dir;
    auto script = dir.write("input.txt", "5 snap a\n");
    test::ScopedEnv input("RUVIMA_HEADLESS_INPUT", script.c_str());
    test::ScopedEnv capture("RUVIMA_HEADLESS_CAPTURE", dir.path().c_str());
    test::ScopedEnv every("RUVIMA_HEADLESS_CAPTURE_PRESENTS", "1");
    platform::headless::restart();
    test::RecordingWindow window;
    // Two rows of three pixels with a padded pitch; every byte differs.
    std::vector<uint8_t> bgra(2 * 16);
    for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = uint8_t(i * 7 + 1);
    // The present moves the clock on by 16, past the snap's time of 5.
    platform::Present(bgra.data(), 3, 2, 16, RECT{0, 0, 3, 2});
    MSG msg;
    platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);  // the snap is due by now
    int w = 0, h = 0;
    // The first picture comes from the script and the second from capturing every present. Both
    // must show the same frame.
    for (const char* name : {"a.png", "present-1-0.png"}) {
        std::vector<uint8_t> rgba = read_png_rgba(dir.path() / name, w, h);
        ASSERT_EQ(rgba.size(), 24u) << name;
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // The source row uses the pitch and the decoded one is packed: the last pixel, x =
                // 2 and y = 1, is at byte 24 here and at byte 20 in the output.
                const uint8_t* in = &bgra[size_t(y) * 16 + size_t(x) * 4];
                const uint8_t* out = &rgba[size_t(y * 3 + x) * 4];
                // Blue and red change places between BGRA and RGBA, while alpha must come through
                // unchanged.
                EXPECT_EQ(out[0], in[2]);
                EXPECT_EQ(out[1], in[1]);
                EXPECT_EQ(out[2], in[0]);
                EXPECT_EQ(out[3], in[3]);
            }
    }
}

TEST_F(Headless, ScriptedWindowEventsBecomeMessages) {
    test::TempDir dir;
    auto script =
        dir.write("input.txt",
                  "10 focus off\n20 minimise\n30 winmove 50 60\n40 maximise\n50 display 800 600\n"
                  "60 close\n");
    test::ScopedEnv input("RUVIMA_HEADLESS_INPUT", script.c_str());
    platform::headless::restart();
    test::RecordingWindow window;
    // Drops the messages from the creation of the window, which could match the expected ones.
    window.log.clear();
    MSG msg;
    // IsWindow is asked first, because the script has nothing left after the close and another
    // GetMessage would have nothing to return.
    while (platform::IsWindow(window.hwnd) && platform::GetMessage(&msg, nullptr, 0, 0))
        platform::DispatchMessage(&msg);
    struct Expect {
        UINT message;
        WPARAM w;
        LPARAM l;
    };
    // Coordinates have y in the high word and x in the low one: 50 60 becomes 0x003C0032, and 800
    // by 600 becomes 0x02580320. The minimised state is the 1 in the high word of WM_ACTIVATE.
    const Expect expected[] = {
        {WM_ACTIVATE, 0, 0},
        {WM_ACTIVATE, 0x00010000, 0},
        {WM_MOVE, 0, 0x003C0032},
        {WM_SYSCOMMAND, SC_MAXIMIZE, 0},
        {WM_DISPLAYCHANGE, 32, 0x02580320},
        {WM_CLOSE, 0, 0},
    };
    size_t at = 0;
    // Looks for the expected messages in order and lets others come between them. `at` ends at the
    // full count only if all were found.
    for (const auto& rec : window.log)
        if (at < std::size(expected) && rec.message == expected[at].message &&
            rec.wParam == expected[at].w && rec.lParam == expected[at].l)
            ++at;
    EXPECT_EQ(at, std::size(expected));
    EXPECT_EQ(platform::GetDesktopSize().cx, 800);
    EXPECT_FALSE(platform::IsWindow(window.hwnd));
}

TEST_F(Headless, TheCursorIsWhereTheScriptMovedIt) {
    test::TempDir dir;
    auto script = dir.write("input.txt", "10 move -5 10\n20 wheel -2\n");
    test::ScopedEnv input("RUVIMA_HEADLESS_INPUT", script.c_str());
    platform::headless::restart();
    test::RecordingWindow window;
    // Waits without a time limit until the script's move is due.
    platform::WaitMessage(-1);
    POINT point{};
    ASSERT_TRUE(platform::GetCursorClientPos(window.hwnd, &point));
    EXPECT_EQ(point.x, -5);  // left of the client area
    EXPECT_EQ(point.y, 10);
    MSG msg;
    // Empties the queue, so that the next wait runs on to the wheel step.
    while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    platform::WaitMessage(-1);
    std::vector<MSG> wheel;
    while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_MOUSEWHEEL) wheel.push_back(msg);
    ASSERT_EQ(wheel.size(), 1u);
    // One wheel step is 120, and the sign gives the direction.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -240);
    // Screen coordinates: the window stands centred on the 1920x1080 desktop.
    EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 320 - 5);
    EXPECT_EQ(GET_Y_LPARAM(wheel[0].lParam), 180 + 10);
}

}  // namespace
