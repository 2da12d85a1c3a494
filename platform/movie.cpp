#include "platform/movie.h"

#include <cerrno>

#include "platform/never_destroyed.h"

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
    // Open and Run both fail through here, so the caller gets an error to report and no null
    // player to check for.
    static bool refuse(MovieError& error) {
        error = {ENOSYS, "no movie player in this build"};
        return false;
    }
    MovieInfo info_;
};

using Factory = std::function<std::unique_ptr<MoviePlayer>()>;

// Built on first use, so registering from another file's static initialiser works in whatever
// order those run.
Factory& factory() {
    static NeverDestroyed<Factory> instance;
    return instance.get();
}

}  // namespace

std::unique_ptr<MoviePlayer> CreateMoviePlayer() {
    if (factory()) return factory()();
    return std::make_unique<NoMoviePlayer>();
}

void register_movie_player(std::function<std::unique_ptr<MoviePlayer>()> make) {
    // Replaces the earlier factory; an empty function brings the refusing player back.
    factory() = std::move(make);
}

}  // namespace platform
