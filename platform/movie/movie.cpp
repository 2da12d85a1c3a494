/*
 * Picks the movie player: the installed system's own or, with no system installed, a fallback
 * whose Open and Run fail with ENOSYS and a text, so that callers meet an ordinary error.
 */
#include "platform/movie/movie.h"

#include <cerrno>

#include "platform/system/system.h"

namespace platform {
namespace {

class NoMoviePlayer : public MoviePlayer {
public:
    bool Open(const std::string&, MovieError& error) override { return refuse(error); }
    bool Run(MovieError& error) override { return refuse(error); }
    void Stop() override {}
    bool IsPlaying() override { return false; }
    void Service() override {}
    void Repaint() override {}
    void SetDestination(const RECT&) override {}
    const MovieInfo& info() const override { return info_; }

private:
    static bool refuse(MovieError& error) {
        error = {ENOSYS, "no movie player in this build"};
        return false;
    }
    // Never written, so info() reports the defaults: no video, no sound and zero duration.
    MovieInfo info_;
};

}  // namespace

std::unique_ptr<MoviePlayer> CreateMoviePlayer() {
    System* system = installed();
    if (system) return system->CreateMoviePlayer();
    return std::make_unique<NoMoviePlayer>();
}

}  // namespace platform
