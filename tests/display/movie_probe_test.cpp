// Movies played through the game window on the headless back end, as the movie command drives
// them: start, poll once a second with WaitMovie, stop; the trace shows what was played.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/x_window.h"
#include "platform/headless/headless.h"
#include "platform/time/clock.h"
#include "platform/win/game_window.h"
#include "platform/win/window.h"
#include "tests/platform/movie_fixtures.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

class MovieWindow : public XWindow {
public:
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) override {
        seen.push_back(message);
        return platform::DefWindowProc(hwnd, message, w, l);
    }
    void Open() {
        Window::Option option;
        option.style = platform::kGameWindowStyle;
        option.Adjust(1280, 720);
        option.Center();
        Create(option);
        platform::ShowWindow(hwnd, SW_SHOW);
        // Take the start-up messages (activation, first paint) out of the way.
        MSG msg;
        while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            platform::DispatchMessage(&msg);
        seen.clear();
    }
    std::vector<UINT> seen;
};

class MovieProbe : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures_ = test::movie_fixtures();
        trace_path_ = dir_.path() / "trace.txt";
        script_path_ = dir_.path() / "input.txt";
    }
    void TearDown() override {
        if (window_.hwnd) platform::DestroyWindow(window_.hwnd);
        env_.clear();
        platform::headless::restart();
    }
    // Starts the back end over with `script` as its input, then opens the window.
    void Start(const std::string& script) {
        std::ofstream(script_path_) << script;
        env_.push_back(
            std::make_unique<test::ScopedEnv>("RUVIMA_HEADLESS_TRACE", trace_path_.c_str()));
        env_.push_back(
            std::make_unique<test::ScopedEnv>("RUVIMA_HEADLESS_INPUT", script_path_.c_str()));
        platform::headless::restart();
        window_.Open();
    }
    std::string Fixture(const char* name) const { return (fixtures_ / name).string(); }
    // The trace lines without their time stamps.
    std::vector<std::string> Trace(const char* starting) const {
        std::ifstream in(trace_path_);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            std::string what = line.substr(line.find(' ') + 1);
            if (what.rfind(starting, 0) == 0) out.push_back(what);
        }
        return out;
    }

    std::filesystem::path fixtures_;
    test::TempDir dir_;
    std::filesystem::path trace_path_, script_path_;
    std::vector<std::unique_ptr<test::ScopedEnv>> env_;
    MovieWindow window_;
};

TEST_F(MovieProbe, PlaysForItsLengthWhileEachWaitTakesOneSecondAndDispatchesNothing) {
    // The key falls due during the first wait: waiting for a movie must not deliver it.
    Start("500 key SPACE\n");
    // As the movie command names it: a relative engine path, from the current folder.
    test::ScopedCurrentDir in_fixtures(fixtures_);
    ASSERT_TRUE(window_.PlayMovie("tiny.mpg"));
    std::vector<std::string> plays = Trace("movie play");
    ASSERT_EQ(plays.size(), 1u);
    const std::string head = "tiny.mpg\" video=320x240 audio=44100/1 duration=";
    const size_t at = plays[0].find(head);
    ASSERT_NE(at, std::string::npos) << plays[0];
    EXPECT_EQ(plays[0].rfind("movie play \"", 0), 0u) << plays[0];
    int duration = std::stoi(plays[0].substr(at + head.size()));
    EXPECT_GE(duration, 1990);
    EXPECT_LE(duration, 2100);

    std::vector<bool> playing;
    for (int i = 0; i < 3; ++i) {
        uint32_t before = platform::tick_ms();
        window_.WaitMovie(1000);
        EXPECT_EQ(platform::tick_ms() - before, 1000u);
        playing.push_back(window_.IsMoviePlaying());
    }
    // At two seconds the movie may or may not have ended (its length is 1990-2100 ms).
    EXPECT_TRUE(playing[0]);
    EXPECT_FALSE(playing[2]);
    EXPECT_TRUE(window_.seen.empty());

    MSG msg;
    ASSERT_TRUE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));  // still queued
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    window_.StopMovie();
    window_.StopMovie();
    EXPECT_FALSE(window_.IsMoviePlaying());
    EXPECT_EQ(Trace("movie stop").size(), 1u);
}

TEST_F(MovieProbe, OtherContainersAndSoundOnlyPlay) {
    Start("");
    for (const char* name : {"tiny.mkv", "tone.ogg"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(window_.PlayMovie(Fixture(name).c_str()));
        EXPECT_TRUE(window_.IsMoviePlaying());
        window_.WaitMovie(1000);
        EXPECT_TRUE(window_.IsMoviePlaying());
        window_.StopMovie();
    }
    std::vector<std::string> plays = Trace("movie play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NE(plays[0].find("video=320x240 audio=44100/"), std::string::npos) << plays[0];
    EXPECT_NE(plays[1].find("video=0x0 audio=44100/"), std::string::npos) << plays[1];
}

TEST_F(MovieProbe, WhatIsNoMovieFailsAtOnceAndIsLogged) {
    Start("");
    const std::string fifo = (dir_.path() / "pipe.mpg").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {Fixture("junk.mpg"), Fixture("missing.mpg"), fifo}) {
        SCOPED_TRACE(path);
        test::LogCapture log;
        uint32_t before = platform::tick_ms();
        EXPECT_FALSE(window_.PlayMovie(path.c_str()));
        EXPECT_EQ(platform::tick_ms(), before);
        EXPECT_FALSE(window_.IsMoviePlaying());
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.last().find("XVideo::Play[108]"), std::string::npos) << log.last();
        window_.StopMovie();
    }
    EXPECT_TRUE(Trace("movie").empty());
}

TEST_F(MovieProbe, AScriptedMinimiseStopsTheMovie) {
    Start("700 minimise\n");
    ASSERT_TRUE(window_.PlayMovie(Fixture("tiny.mpg").c_str()));
    // The movie command's loop: look at the queue, then wait for the movie a second.
    MSG msg;
    while (window_.IsMoviePlaying() && platform::tick_ms() < 5000) {
        while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            platform::DispatchMessage(&msg);
        if (window_.IsMoviePlaying()) window_.WaitMovie(1000);
    }
    EXPECT_FALSE(window_.IsMoviePlaying());
    EXPECT_EQ(platform::tick_ms(), 1000u);  // seen at the first look after the minimise
    EXPECT_EQ(Trace("movie stop").size(), 1u);
    std::vector<std::string> activate = Trace("msg WM_ACTIVATE");
    ASSERT_FALSE(activate.empty());
    EXPECT_EQ(activate.back(), "msg WM_ACTIVATE w=0x10000 l=0x0");
}

// While the movie owns the picture, an expose is answered by the movie alone, and only once:
// a paint left pending would come back at every look at the queue.
TEST_F(MovieProbe, AnExposeDuringAMovieIsPaintedByItOnce) {
    Start("100 expose\n");
    ASSERT_TRUE(window_.PlayMovie(Fixture("tiny.mpg").c_str()));
    window_.WaitMovie(200);
    MSG msg;
    ASSERT_TRUE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    platform::DispatchMessage(&msg);
    EXPECT_FALSE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(window_.seen.empty());  // the game did not paint over the movie
    window_.StopMovie();
    // Stopped in a window: the game paints its picture again.
    ASSERT_TRUE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    platform::DispatchMessage(&msg);
    EXPECT_EQ(window_.seen, std::vector<UINT>{WM_PAINT});
}

}  // namespace
