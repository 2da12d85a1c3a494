// Movies without a display: the file is opened and its first picture decoded, so a broken
// movie fails as it would on screen, and the movie then "plays" for its duration of clock time.
#include <cerrno>

#include "platform/headless/headless.h"
#include "platform/headless/system_parts.h"
#include "platform/media/movie_source.h"
#include "platform/movie/movie.h"
#include "platform/system/trace.h"
#include "platform/time/clock.h"

namespace platform {
namespace {

// Holds one movie at a time and plays it without a thread or timer: Run notes the start time, and
// IsPlaying compares the time passed with the duration.
class HeadlessMoviePlayer : public MoviePlayer {
public:
    bool Open(const std::string& path, MovieError& error) override {
        // The old movie goes first, so a failed Open leaves the player empty and a later Run
        // reports EINVAL.
        Stop();
        auto source = std::make_unique<MovieSource>();
        if (!source->Open(path, error)) return false;
        // A movie without video has no picture to decode and passes on opening alone.
        if (source->info().video_width > 0 && !source->DecodeFirstPicture(error)) return false;
        source_ = std::move(source);
        path_ = path;
        return true;
    }

    bool Run(MovieError& error) override {
        if (!source_) {
            error = {EINVAL, "no movie is open"};
            return false;
        }
        const MovieInfo& info = source_->info();
        running_ = true;
        start_ = tick_ms();
        trace("movie play \"%s\" video=%dx%d audio=%d/%d duration=%u", path_.c_str(),
              info.video_width, info.video_height, info.audio_rate, info.audio_channels,
              info.duration_ms);
        return true;
    }

    void Stop() override {
        if (running_) trace("movie stop");
        running_ = false;
        source_.reset();
    }

    bool IsPlaying() override {
        // Started at 500 with a duration of 1000, it plays up to 1499 and is over at 1500.
        // running_ stays set after that, so Stop still traces the end.
        return running_ && source_ && tick_ms() - start_ < source_->info().duration_ms;
    }

    void Service() override {}
    void Repaint() override {}
    void SetDestination(const RECT&) override {}
    // no_info_ gives the reference something to point to when no movie is open.
    const MovieInfo& info() const override { return source_ ? source_->info() : no_info_; }

private:
    std::unique_ptr<MovieSource> source_;
    std::string path_;
    bool running_ = false;
    uint32_t start_ = 0;
    MovieInfo no_info_;
};

}  // namespace

std::unique_ptr<MoviePlayer> headless::make_headless_movie_player() {
    return std::make_unique<HeadlessMoviePlayer>();
}

}  // namespace platform
