// XVideo over the headless player: what plays, what raises, and how long it runs.
#include "display/x_video.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/time/clock.h"
#include "tests/platform/movie_fixtures.h"
#include "tests/support/log_capture.h"

namespace {

const RECT kPicture{0, 0, 1280, 720};

// Replaces the system tick with now_, so a movie's running time passes only when a test adds to it
// and no test has to wait.
class XVideoTest : public testing::Test {
protected:
    void SetUp() override {
        platform::set_tick_source([this] { return now_; });
    }
    // The tick source captured this, so it must be removed before the fixture object is destroyed.
    void TearDown() override { platform::set_tick_source(nullptr); }
    std::string fixture(const char* name) { return (test::movie_fixtures() / name).string(); }
    uint32_t now_ = 100;
};

TEST_F(XVideoTest, PlaysForItsDurationAndStopsTwiceHarmlessly) {
    XVideo video;
    video.Play(nullptr, fixture("tiny.mpg").c_str(), kPicture, false);
    EXPECT_TRUE(video.IsPlaying());
    EXPECT_TRUE(video.Paint(nullptr));  // the movie owns the picture while it runs
    // After 1000 ms the movie still runs and after 3000 ms it is over, without a call to Stop. The
    // two Stop calls below therefore act on a movie that has already ended.
    now_ += 1000;
    EXPECT_TRUE(video.IsPlaying());
    now_ += 2000;
    EXPECT_FALSE(video.IsPlaying());
    video.Stop();
    video.Stop();
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_FALSE(video.Paint(nullptr));
}

TEST_F(XVideoTest, OtherFormatsPlayAndANewMovieReplacesTheOld) {
    XVideo video;
    video.Play(nullptr, fixture("tiny.mkv").c_str(), kPicture, true);
    EXPECT_TRUE(video.IsPlaying());
    // No Stop comes first: Play itself has to let go of the running movie.
    video.Play(nullptr, fixture("tone.ogg").c_str(), kPicture, true);
    EXPECT_TRUE(video.IsPlaying());
    EXPECT_FALSE(video.Paint(nullptr));  // sound only: the game keeps painting
}

TEST_F(XVideoTest, APictureTooLargeToShowLeavesItsSoundPlaying) {
    XVideo video;
    test::LogCapture log;
    const std::string path = fixture("wide.mkv");
    // Unlike a file that is no movie, this does not raise: it logs one line with the path, and
    // IsPlaying stays true for the sound while Paint leaves the picture to the game.
    video.Play(nullptr, path.c_str(), kPicture, false);
    EXPECT_TRUE(video.IsPlaying());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.last(), "\"" + path + "\" の再生に失敗");
    EXPECT_FALSE(video.Paint(nullptr));
}

TEST_F(XVideoTest, FilesThatAreNoMovieRaiseAtOnce) {
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so
    // Play has to turn it away without waiting. mkfifo fails when the name already exists, so the
    // assertion needs a fixture directory without this file.
    const std::string fifo = (test::movie_fixtures() / "video-pipe.mpg").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fixture("junk.mpg"), fixture("missing.mpg"), fifo}) {
        SCOPED_TRACE(path);
        test::LogCapture log;
        XVideo video;
        EXPECT_THROW(video.Play(nullptr, path.c_str(), kPicture, false), std::runtime_error);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.last().rfind("windows error: XVideo::Play[108] 0x", 0), 0u) << log.last();
        EXPECT_FALSE(video.IsPlaying());
        // Stop must also be harmless after a Play that raised.
        video.Stop();
    }
}

}  // namespace
