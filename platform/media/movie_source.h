// One movie file opened through FFmpeg: its streams, and its decoded units in file order: video
// frames scaled to the 1280x720 BGRA game picture, and sound as 44100 Hz 16-bit stereo.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie/movie.h"

namespace platform {

struct MovieFrame {
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr int kPitch = kWidth * 4;
    std::vector<uint8_t> bgra;
    int64_t time_ms = 0;  // from the start of the movie
};

class MovieSource {
public:
    // Video larger than this either way is not shown; its sound still plays.
    static constexpr int kMaxVideoSide = 8192;

    MovieSource();
    ~MovieSource();
    MovieSource(const MovieSource&) = delete;
    MovieSource& operator=(const MovieSource&) = delete;

    // Regular files only, read through FFmpeg's file protocol alone. Fails when no stream can
    // be played.
    bool Open(const std::string& path, MovieError& error);
    const MovieInfo& info() const;

    // Decodes up to the first picture, which proves the video stream can be shown.
    bool DecodeFirstPicture(MovieError& error);

    enum class Unit { video, audio, end, error };
    // Decodes until the next unit is ready.
    Unit Next(MovieFrame& frame, std::vector<int16_t>& sound, MovieError& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
