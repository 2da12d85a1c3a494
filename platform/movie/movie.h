// Movie playback as the display layer needs it: open a file, run it into the game picture with
// its sound, poll whether it still runs, stop. Each back end provides its own player: SDL
// decodes and shows the frames, headless only checks the file and keeps virtual time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win/win.h"

namespace platform {

struct MovieInfo {
    int video_width = 0;  // 0 when the file has no video, or video too large to show
    int video_height = 0;
    int audio_rate = 0;  // 0 when the file has no sound
    int audio_channels = 0;
    uint32_t duration_ms = 0;
    bool video_refused = false;  // the file has video that cannot be shown; its sound plays
};

// Why a movie cannot play: a code (errno or FFmpeg's) and FFmpeg's text for it.
struct MovieError {
    uint32_t code = 0;
    std::string text;
};

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    // `path` is an OS path; only regular files are opened.
    virtual bool Open(const std::string& path, MovieError& error) = 0;
    virtual bool Run(MovieError& error) = 0;
    // Prompt: ends playback, and any thread of the player, before it returns.
    virtual void Stop() = 0;
    // True until every stream has ended and the last frame is shown; false after an error.
    virtual bool IsPlaying() = 0;
    // Main thread: shows the frames that are due.
    virtual void Service() = 0;
    // Shows the current frame again (an expose).
    virtual void Repaint() = 0;
    // Where frames go, in window client pixels.
    virtual void SetDestination(const RECT& destination) = 0;
    virtual const MovieInfo& info() const = 0;
};

// A player of the installed system; one that opens nothing when none is installed.
std::unique_ptr<MoviePlayer> CreateMoviePlayer();

}  // namespace platform
