/*
 * Checks how log_error, debug_print and the throwing helpers build, shorten and deliver their
 * messages. With a debugger attached a logged line goes bare to the debugger sink; without one it
 * is appended to ERROR.txt in the current folder, with a time stamp. The throwing helpers log
 * their text before the exception carries the same text to the caller. The debugger override, the
 * sink and the provider of system texts are shared by the whole process, so tests that change them
 * put them back.
 */
#include "base/error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/system/debug.h"
#include "platform/system/system_error.h"
#include "platform/time/clock.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"
#include "tests/support/temp_dir.h"

namespace {

// Logging with no debugger attached, into ERROR.txt of a fresh folder.
struct ErrorLogFile : testing::Test {
    test::TempDir dir;
    // Takes its path from dir, which therefore has to be declared first.
    test::ScopedCurrentDir cwd{dir.path()};
    test::FakeClock clock;
    test::LogCapture capture;

    void SetUp() override { platform::set_debugger_attached_override(false); }
    // The other tests of the run count on an attached debugger.
    void TearDown() override { platform::set_debugger_attached_override(true); }
    std::string log() const { return dir.read("ERROR.txt"); }
};

TEST_F(ErrorLogFile, LineHasLocalTimeStampAndCrLf) {
    clock.set_local_time({2009, 12, 7, 5, 4, 3});
    log_error("x %d", 5);
    // The stamp is year, month, day with two digits each: 2009, 12, 7 becomes 09/12/07.
    EXPECT_EQ(log(), "09/12/07 05:04:03 x 5\r\n");
    log_error("second");
    EXPECT_EQ(log(), "09/12/07 05:04:03 x 5\r\n09/12/07 05:04:03 second\r\n");
    // Without a debugger nothing may reach the sink.
    EXPECT_TRUE(capture.empty());
}

TEST_F(ErrorLogFile, AppendsToWhatWasThere) {
    dir.write("ERROR.txt", "old\r\n");
    clock.set_local_time({2100, 1, 2, 23, 59, 58});
    log_error("y");
    // Only the last two digits of the year are kept, so 2100 gives 00.
    EXPECT_EQ(log(), "old\r\n00/01/02 23:59:58 y\r\n");
}

TEST_F(ErrorLogFile, UnwritableFolderLosesTheLineButStillRaises) {
    // Opening a folder for writing fails whatever rights the user has, which file permissions
    // would not ensure for root.
    std::filesystem::create_directory(dir.path() / "ERROR.txt");  // cannot be opened as a file
    // The failed log write must not replace or swallow the exception that the caller expects.
    EXPECT_THROW(throw_error("lost %s", "line"), std::runtime_error);
}

TEST_F(ErrorLogFile, LinesOfTwoThreadsNeverInterleave) {
    constexpr int lines_per_thread = 1500;
    auto write_lines = [](char mark) {
        // A long body gives a line written in pieces more chance to be split by the other thread.
        std::string body(300, mark);
        for (int i = 0; i < lines_per_thread; ++i) log_error("%s %d", body.c_str(), i);
    };
    std::thread first(write_lines, 'a');
    std::thread second(write_lines, 'b');
    first.join();
    second.join();

    // Every line whole, and each thread's lines in its own order.
    std::string text = log();
    // The next number expected from thread a and from thread b.
    int next[2] = {0, 0};
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find("\r\n", begin);
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(begin, end - begin);
        // Skips the two characters of the line end.
        begin = end + 2;
        // The clock is neither set nor advanced in this test, so the stamp is the same on each
        // line.
        const std::string stamp = "00/01/01 00:00:00 ";
        ASSERT_EQ(line.substr(0, stamp.size()), stamp);
        char mark = line[stamp.size()];
        ASSERT_TRUE(mark == 'a' || mark == 'b') << line;
        // A reference, so the increment below moves the count of the thread that wrote this line.
        int& expected = next[mark - 'a'];
        // Comparing the whole line with the next number catches a mixed, repeated, lost or
        // reordered line.
        ASSERT_EQ(line, stamp + std::string(300, mark) + " " + std::to_string(expected));
        ++expected;
    }
    // The loop cannot notice lines missing at the end; the totals do.
    EXPECT_EQ(next[0], lines_per_thread);
    EXPECT_EQ(next[1], lines_per_thread);
}

TEST(LocalTime, TimeZoneIsReadAgainForEachLine) {
    // A minute may turn between the readings; then the three are taken again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        platform::LocalTime utc{}, tokyo{}, utc_again{};
        {
            test::ScopedEnv zone("TZ", "UTC0");
            utc = platform::local_time_now();
        }
        {
            // POSIX zone strings count westwards, so JST-9 is nine hours ahead of UTC.
            test::ScopedEnv zone("TZ", "JST-9");
            tokyo = platform::local_time_now();
        }
        {
            test::ScopedEnv zone("TZ", "UTC0");
            utc_again = platform::local_time_now();
        }
        // Equal UTC readings on both sides mean that the Tokyo reading fell into the same minute
        // and can be compared.
        if (utc.hour != utc_again.hour || utc.minute != utc_again.minute) continue;
        // The remainder covers the change of day: 20:00 UTC is 5:00 in Tokyo.
        EXPECT_EQ(tokyo.hour, (utc.hour + 9) % 24);
        EXPECT_EQ(tokyo.minute, utc.minute);
        return;
    }
    FAIL() << "the minute kept turning";
}

TEST(ErrorLog, DebuggerOutputIsOneLineOnStderr) {
    // The stand-in for the debugger's output window: each message on a line of its own.
    test::TempDir dir;
    std::string captured = (dir.path() / "stderr.txt").string();
    int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    // Text still buffered must go to the real stderr before the descriptor is redirected.
    fflush(stderr);
    // Keeps the real stderr open, so that it can be put back after the two messages.
    int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    // An empty sink selects the default output, which is stderr.
    platform::set_debugger_sink({});
    log_error("x %d", 5);
    debug_print("CANCEL");
    // Restored before the check below, so a failure message appears on the real stderr and not in
    // the captured file.
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    // A new capture puts the test run's sink back; the run's own capture stays the outer one.
    { test::LogCapture reinstall; }
    EXPECT_EQ(dir.read("stderr.txt"), "x 5\nCANCEL\n");
}

TEST(ErrorLog, DebuggerGetsBareMessageAndFileStaysUntouched) {
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path());
    test::LogCapture capture;
    log_error("x %d", 5);
    // No time stamp and no line end are added for the debugger.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"x 5"});
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ERROR.txt"));
}

TEST(ErrorLog, DebugPrintNeverTouchesTheLog) {
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path());
    test::LogCapture capture;
    // Without a debugger log_error would write to the file; debug_print must still go to the sink.
    platform::set_debugger_attached_override(false);
    debug_print("CANCEL");
    platform::set_debugger_attached_override(true);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"CANCEL"});
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ERROR.txt"));
}

struct Raisers : testing::Test {
    test::LogCapture capture;
    // An empty provider brings back the real system texts. The lambdas installed by some tests
    // capture locals by reference and must not outlive them.
    void TearDown() override { platform::set_system_error_text_provider({}); }
};

TEST_F(Raisers, ContextMessagesAreLoggedAndRaised) {
    EXPECT_EQ(
        test::raised_message<std::runtime_error>([] { throw_runtime_error("Script::Call", 110); }),
        "runtime error: Script::Call[110]");
    EXPECT_EQ(capture.last(), "runtime error: Script::Call[110]");
    EXPECT_EQ(test::raised_message<std::logic_error>(
                  [] { throw_logical_error("smart_ptr<X>::operator ->", 97); }),
              "logical error: smart_ptr<X>::operator ->[97]");
    EXPECT_EQ(capture.last(), "logical error: smart_ptr<X>::operator ->[97]");
}

TEST_F(Raisers, WindowsErrorTakesFirstLineOfSystemText) {
    struct Case {
        std::string system_text;
        std::string expected;
    };
    // The text ends at the first CR or LF. A system text of 255 characters is kept whole, while
    // one of 256 is dropped entirely, not cut, leaving the prefix with its trailing space.
    const Case cases[] = {
        {"line1\r\nline2", "windows error: Buffer::Create[1] 0x0000000C line1"},
        {"", "windows error: Buffer::Create[1] 0x0000000C "},
        {std::string(256, 'z'), "windows error: Buffer::Create[1] 0x0000000C "},
        {std::string(255, 'z'),
         "windows error: Buffer::Create[1] 0x0000000C " + std::string(255, 'z')},
        {"only\nline", "windows error: Buffer::Create[1] 0x0000000C only"},
    };
    for (const Case& c : cases) {
        platform::set_system_error_text_provider([&](uint32_t) { return c.system_text; });
        EXPECT_EQ(test::raised_message<std::runtime_error>(
                      [] { throw_windows_error("Buffer::Create", 1, 12); }),
                  c.expected);
        EXPECT_EQ(capture.last(), c.expected);
    }
}

TEST_F(Raisers, RealSystemTextIsUsed) {
    // Code 12 is ENOMEM on Linux, and the expected words are those of the C library.
    EXPECT_EQ(test::raised_message<std::runtime_error>([] { throw_windows_error("X::Y", 2, 12); }),
              "windows error: X::Y[2] 0x0000000C Cannot allocate memory");
}

TEST_F(Raisers, OnlySystemErrorNumbersGetTheSystemText) {
    // This provider answers any code, so a missing text in the cases below is the choice of the
    // raising function.
    platform::set_system_error_text_provider([](uint32_t) { return std::string("system text"); });
    struct Case {
        uint32_t code;
        const char* expected;
    };
    // The limit lies at 0x20000000: one below it still gets a text. own_code sets that bit, which
    // turns 0x17 into 0x20000017 and keeps it from being described as system error 0x17.
    const Case cases[] = {
        {0x17, "windows error: X::Y[4] 0x00000017 system text"},
        {platform::own_code(0x17), "windows error: X::Y[4] 0x20000017 "},
        {0x20000000, "windows error: X::Y[4] 0x20000000 "},
        {0x1FFFFFFF, "windows error: X::Y[4] 0x1FFFFFFF system text"},
        {0x7FFFFFFF, "windows error: X::Y[4] 0x7FFFFFFF "},
        {0x80004005, "windows error: X::Y[4] 0x80004005 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(test::raised_message<std::runtime_error>(
                      [&] { throw_windows_error("X::Y", 4, c.code); }),
                  c.expected);
    platform::set_system_error_text_provider({});
}

TEST_F(Raisers, CodesWithoutSystemTextGiveThePrefixAlone) {
    // strerror_r has no text for these: neither "Unknown error 4000" nor anything else follows.
    EXPECT_EQ(
        test::raised_message<std::runtime_error>([] { throw_windows_error("X::Y", 3, 4000); }),
        "windows error: X::Y[3] 0x00000FA0 ");
    EXPECT_EQ(test::raised_message<std::runtime_error>(
                  [] { throw_windows_error("X::Y", 3, 0x80004005u); }),
              "windows error: X::Y[3] 0x80004005 ");
    EXPECT_EQ(capture.last(), "windows error: X::Y[3] 0x80004005 ");
}

// Each helper has its own limit: 2047 characters for throw_error, 255 for throw_logical_error and
// 511 for throw_windows_error.
TEST_F(Raisers, LongMessagesAreCutToTheirBounds) {
    std::string long_text(3000, 'a');
    EXPECT_EQ(
        test::raised_message<std::runtime_error>([&] { throw_error("%s", long_text.c_str()); }),
        std::string(2047, 'a'));
    EXPECT_EQ(capture.last(), std::string(2047, 'a'));
    std::string context(400, 'c');
    std::string logical =
        test::raised_message<std::logic_error>([&] { throw_logical_error(context.c_str(), 1); });
    EXPECT_EQ(logical.size(), 255u);
    // The context alone would not reach the limit: prefix, 400 characters and code make 430. With
    // 200 more from the system text the message would have 630, so the cut at 511 shows.
    platform::set_system_error_text_provider([](uint32_t) { return std::string(200, 't'); });
    std::string windows = test::raised_message<std::runtime_error>(
        [&] { throw_windows_error(context.c_str(), 1, 1); });
    EXPECT_EQ(windows.size(), 511u);
}

}  // namespace
