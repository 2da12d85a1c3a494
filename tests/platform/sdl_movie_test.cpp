// The decoding movie player, with its frames caught instead of shown and its sound mixed by the
// silent real-time device, so it runs at the movie's own pace without a display or a card.
#include "platform/sdl/sdl_movie.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/audio/sound_lock.h"
#include "tests/platform/movie_fixtures.h"
#include "tests/platform/sdl_system.h"

namespace {

using platform::MovieError;

// What the frame callback has received. It writes under the mutex, so tests read under it as well;
// `last` is a copy of the newest frame's pixels.
struct Shown {
    std::mutex mutex;
    int count = 0;
    RECT destination{};
    std::vector<uint8_t> last;
};

class SdlMovie : public test::SdlSystemTest {
protected:
    void SetUp() override {
        std::lock_guard lock(platform::SoundLock());
        // Opened before a test makes its player, as this device gives the movie's sound its pace.
        // A test's local player is gone before TearDown closes the device.
        ASSERT_TRUE(platform::SoundDevice::Get().Open(platform::AudioKind::null_realtime));
    }
    void TearDown() override {
        std::lock_guard lock(platform::SoundLock());
        platform::SoundDevice::Get().Close();
    }
    // The callback keeps `this`, so the player must not outlive the fixture; a local in the test
    // body does not.
    std::unique_ptr<platform::MoviePlayer> player() {
        return platform::make_sdl_movie_player(
            [this](const void* bgra, int w, int h, int pitch, const RECT& destination) {
                std::lock_guard lock(shown_.mutex);
                ++shown_.count;
                shown_.destination = destination;
                const auto* bytes = static_cast<const uint8_t*>(bgra);
                // Copies pitch * h bytes, here 5120 * 720 = 3,686,400, so that the pixels can be
                // examined after the callback has returned.
                shown_.last.assign(bytes, bytes + size_t(pitch) * h);
                EXPECT_EQ(w, 1280);
                EXPECT_EQ(h, 720);
                EXPECT_EQ(pitch, 1280 * 4);
            });
    }
    Shown shown_;
};

TEST_F(SdlMovie, ShowsTheFramesThenEndsWithItsSound) {
    auto movie = player();
    MovieError error;
    ASSERT_TRUE(movie->Open((test::movie_fixtures() / "tiny.mpg").string(), error)) << error.text;
    const RECT picture{0, 180, 1920, 900};
    movie->SetDestination(picture);
    ASSERT_TRUE(movie->Run(error));
    // Progress bounded by a generous cap, not a deadline.
    for (int i = 0; i < 3000 && movie->IsPlaying(); ++i) {
        // Up to 3000 rounds of at least 5 ms allow some 15 seconds for a movie that lasts 50 / 25
        // = 2 seconds.
        movie->Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(movie->IsPlaying());
    std::lock_guard lock(shown_.mutex);
    // 50 frames at 25 per second; a slow machine may skip some that were due together.
    EXPECT_GE(shown_.count, 10);
    EXPECT_LE(shown_.count, 50);
    EXPECT_EQ(shown_.destination.top, 180);
    EXPECT_EQ(shown_.destination.right, 1920);
    // The loop below reads pixels by index, so a missing or short frame has to end the test here.
    ASSERT_EQ(shown_.last.size(), 1280u * 720u * 4u);
    bool opaque = true, varied = false;
    // Pixels are four bytes in the order B, G, R, A: i + 3 is the alpha, which must be 255
    // throughout, and i is the blue, which must differ from the first pixel's at least once.
    for (size_t i = 0; i < shown_.last.size(); i += 4) {
        opaque = opaque && shown_.last[i + 3] == 255;
        varied = varied || shown_.last[i] != shown_.last[0];
    }
    EXPECT_TRUE(opaque);
    EXPECT_TRUE(varied);

    const int before = shown_.count;
    // Repaint calls the frame callback, which takes this same mutex, so holding it here would
    // deadlock. It is locked again afterwards because the lock_guard unlocks it at the end of the
    // test.
    shown_.mutex.unlock();
    movie->Repaint();
    shown_.mutex.lock();
    EXPECT_EQ(shown_.count, before + 1);
}

TEST_F(SdlMovie, StopIsPromptAndRepeatable) {
    auto movie = player();
    MovieError error;
    ASSERT_TRUE(movie->Open((test::movie_fixtures() / "tiny.mkv").string(), error)) << error.text;
    ASSERT_TRUE(movie->Run(error));
    EXPECT_TRUE(movie->IsPlaying());
    movie->Stop();
    EXPECT_FALSE(movie->IsPlaying());
    movie->Stop();
    // Servicing a stopped movie must not set it going again.
    movie->Service();
    EXPECT_FALSE(movie->IsPlaying());
}

TEST_F(SdlMovie, SoundOnlyFilesPlayToTheEnd) {
    auto movie = player();
    MovieError error;
    ASSERT_TRUE(movie->Open((test::movie_fixtures() / "tone.ogg").string(), error)) << error.text;
    ASSERT_TRUE(movie->Run(error));
    for (int i = 0; i < 3000 && movie->IsPlaying(); ++i) {
        movie->Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(movie->IsPlaying());
    std::lock_guard lock(shown_.mutex);
    // Without a picture the frame callback must not be called at all.
    EXPECT_EQ(shown_.count, 0);
}

TEST_F(SdlMovie, JunkDoesNotOpen) {
    auto movie = player();
    MovieError error;
    EXPECT_FALSE(movie->Open((test::movie_fixtures() / "junk.mpg").string(), error));
    EXPECT_FALSE(error.text.empty());
    // Run after a failed Open must report failure too.
    EXPECT_FALSE(movie->Run(error));
}

}  // namespace
