// The headless movie player: real decoding of the file, virtual time for its length.
#include "platform/movie/movie.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/trace.h"
#include "platform/time/clock.h"
#include "tests/platform/movie_fixtures.h"

namespace {

using platform::MovieError;
using platform::MoviePlayer;

// Replaces the clock and the trace with members of the fixture. A test moves time by changing
// now_, so a movie of two seconds plays without waiting, and reads what the player reported from
// trace_.
class HeadlessMovie : public testing::Test {
protected:
    void SetUp() override {
        platform::set_tick_source([this] { return now_; });
        platform::set_trace_sink([this](const std::string& line) { trace_.push_back(line); });
    }
    void TearDown() override {
        // Both hooks hold a pointer to this fixture, so they must be taken out before it is
        // destroyed.
        platform::set_trace_sink(nullptr);
        platform::set_tick_source(nullptr);
    }
    std::string fixture(const char* name) { return (test::movie_fixtures() / name).string(); }

    // Starting away from zero shows that play time is counted from Run and not from the clock's
    // origin.
    uint32_t now_ = 5000;
    std::vector<std::string> trace_;
};

TEST_F(HeadlessMovie, PlaysForTheContainersDurationOfClockTime) {
    auto player = platform::CreateMoviePlayer();
    MovieError error;
    const std::string path = fixture("tiny.mpg");
    ASSERT_TRUE(player->Open(path, error)) << error.text;
    EXPECT_EQ(player->info().video_width, 320);
    EXPECT_EQ(player->info().video_height, 240);
    EXPECT_EQ(player->info().audio_rate, 44100);
    EXPECT_EQ(player->info().audio_channels, 1);
    // The container's length is only roughly two seconds, so the steps below use the reported
    // value instead of a fixed 2000.
    const uint32_t duration = player->info().duration_ms;
    EXPECT_GE(duration, 1990u);
    EXPECT_LE(duration, 2100u);

    ASSERT_TRUE(player->Run(error));
    ASSERT_EQ(trace_.size(), 1u);
    EXPECT_EQ(trace_[0], "5000 movie play \"" + path +
                             "\" video=320x240 audio=44100/1 duration=" + std::to_string(duration));
    now_ += 1000;
    EXPECT_TRUE(player->IsPlaying());
    // Brings the clock to the last millisecond of the movie. With a duration of 2000 the three
    // checks fall at 6000, 6999 and 7000, and only the last finds it ended.
    now_ += duration - 1000 - 1;
    EXPECT_TRUE(player->IsPlaying());
    now_ += 1;
    EXPECT_FALSE(player->IsPlaying());

    player->Stop();
    // The second Stop must do nothing: the trace still holds just the play line and one stop line.
    player->Stop();
    EXPECT_EQ(trace_.back(), std::to_string(5000 + duration) + " movie stop");
    EXPECT_EQ(trace_.size(), 2u);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(HeadlessMovie, OtherContainersAndSoundOnlyFilesPlay) {
    struct Case {
        const char* name;
        int width, rate;
    };
    // A width of 0 marks a file with sound and no picture, which must still open and play for its
    // length.
    const Case cases[] = {{"tiny.mkv", 320, 44100}, {"tone.ogg", 0, 44100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = platform::CreateMoviePlayer();
        MovieError error;
        ASSERT_TRUE(player->Open(fixture(c.name), error)) << error.text;
        EXPECT_EQ(player->info().video_width, c.width);
        EXPECT_EQ(player->info().audio_rate, c.rate);
        EXPECT_GE(player->info().duration_ms, 1990u);
        ASSERT_TRUE(player->Run(error));
        EXPECT_TRUE(player->IsPlaying());
    }
}

TEST_F(HeadlessMovie, RefusesWhatIsNoRegularMovieFile) {
    const std::string fifo = (test::movie_fixtures() / "pipe.mpg").string();
    // Opening a pipe for reading normally blocks until a writer appears, so a player that did not
    // refuse it first could hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = (test::movie_fixtures() / "link.mpg").string();
    // symlink fails when the name is already taken. The removal acts on the link itself, not on
    // the pipe it points to, and a missing link is no error.
    std::filesystem::remove(link);
    ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
    const std::string folder = test::movie_fixtures().string();
    for (const std::string& path :
         {fixture("junk.mpg"), fixture("missing.mpg"), fifo, link, folder}) {
        SCOPED_TRACE(path);
        auto player = platform::CreateMoviePlayer();
        MovieError error;
        EXPECT_FALSE(player->Open(path, error));
        EXPECT_NE(error.code, 0u);
        EXPECT_FALSE(error.text.empty());
        EXPECT_FALSE(player->IsPlaying());
        // Run after a refused Open must fail as well, and the empty trace below shows that no
        // playback was announced.
        EXPECT_FALSE(player->Run(error));
    }
    EXPECT_TRUE(trace_.empty());
}

}  // namespace
