#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/error.h"
#include "platform/debug.h"
#include "platform/system_error.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Logging with no debugger attached, into ERROR.txt of a fresh folder.
struct ErrorLogFile : testing::Test {
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    test::FakeClock clock;
    test::LogCapture capture;

    void SetUp() override { platform::set_debugger_attached_override(false); }
    void TearDown() override { platform::set_debugger_attached_override(true); }
    std::string log() const { return dir.read("ERROR.txt"); }
};

TEST_F(ErrorLogFile, LineHasLocalTimeStampAndCrLf) {
    clock.set_local_time({2009, 12, 7, 5, 4, 3});
    log_error("x %d", 5);
    EXPECT_EQ(log(), "09/12/07 05:04:03 x 5\r\n");
    log_error("second");
    EXPECT_EQ(log(), "09/12/07 05:04:03 x 5\r\n09/12/07 05:04:03 second\r\n");
    EXPECT_TRUE(capture.empty());
}

TEST_F(ErrorLogFile, AppendsToWhatWasThere) {
    dir.write("ERROR.txt", "old\r\n");
    clock.set_local_time({2100, 1, 2, 23, 59, 58});
    log_error("y");
    EXPECT_EQ(log(), "old\r\n00/01/02 23:59:58 y\r\n");
}

TEST_F(ErrorLogFile, UnwritableFolderLosesTheLineButStillRaises) {
    std::filesystem::create_directory(dir.path() / "ERROR.txt");  // cannot be opened as a file
    EXPECT_THROW(throw_error("lost %s", "line"), std::runtime_error);
}

TEST(ErrorLog, DebuggerGetsBareMessageAndFileStaysUntouched) {
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path());
    test::LogCapture capture;
    log_error("x %d", 5);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"x 5"});
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ERROR.txt"));
}

TEST(ErrorLog, DebugPrintNeverTouchesTheLog) {
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path());
    test::LogCapture capture;
    platform::set_debugger_attached_override(false);
    debug_print("CANCEL");
    platform::set_debugger_attached_override(true);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"CANCEL"});
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ERROR.txt"));
}

template <class E, class F>
std::string raised_text(F raise) {
    try {
        raise();
    } catch (const E& e) {
        return e.what();
    }
    return "<nothing raised>";
}

struct Raisers : testing::Test {
    test::LogCapture capture;
    void TearDown() override { platform::set_system_error_text_provider({}); }
};

TEST_F(Raisers, ContextMessagesAreLoggedAndRaised) {
    EXPECT_EQ(raised_text<std::runtime_error>([] { throw_runtime_error("Script::Call", 110); }),
              "runtime error: Script::Call[110]");
    EXPECT_EQ(capture.last(), "runtime error: Script::Call[110]");
    EXPECT_EQ(raised_text<std::logic_error>(
                  [] { throw_logical_error("smart_ptr<X>::operator ->", 97); }),
              "logical error: smart_ptr<X>::operator ->[97]");
    EXPECT_EQ(capture.last(), "logical error: smart_ptr<X>::operator ->[97]");
}

TEST_F(Raisers, WindowsErrorTakesFirstLineOfSystemText) {
    struct Case {
        std::string system_text;
        std::string expected;
    };
    const Case cases[] = {
        {"line1\r\nline2", "windows error: Buffer::Create[1] 0x0000000C line1"},
        {"", "windows error: Buffer::Create[1] 0x0000000C "},
        {std::string(256, 'z'), "windows error: Buffer::Create[1] 0x0000000C "},
        {"only\nline", "windows error: Buffer::Create[1] 0x0000000C only"},
    };
    for (const Case& c : cases) {
        platform::set_system_error_text_provider([&](uint32_t) { return c.system_text; });
        EXPECT_EQ(raised_text<std::runtime_error>(
                      [] { throw_windows_error("Buffer::Create", 1, 12); }),
                  c.expected);
        EXPECT_EQ(capture.last(), c.expected);
    }
}

TEST_F(Raisers, RealSystemTextIsUsed) {
    EXPECT_EQ(raised_text<std::runtime_error>([] { throw_windows_error("X::Y", 2, 12); }),
              "windows error: X::Y[2] 0x0000000C Cannot allocate memory");
}

TEST_F(Raisers, LongMessagesAreCutToTheirBounds) {
    std::string long_text(3000, 'a');
    EXPECT_EQ(raised_text<std::runtime_error>([&] { throw_error("%s", long_text.c_str()); }),
              std::string(2047, 'a'));
    EXPECT_EQ(capture.last(), std::string(2047, 'a'));
    std::string context(400, 'c');
    std::string logical = raised_text<std::logic_error>(
        [&] { throw_logical_error(context.c_str(), 1); });
    EXPECT_EQ(logical.size(), 255u);
    platform::set_system_error_text_provider([](uint32_t) { return std::string(200, 't'); });
    std::string windows = raised_text<std::runtime_error>(
        [&] { throw_windows_error(context.c_str(), 1, 1); });
    EXPECT_EQ(windows.size(), 511u);
}

}  // namespace
