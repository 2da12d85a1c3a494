// The on-screen movie player: one thread demuxes and decodes into a short queue of game-sized
// frames and feeds the sound into a mixer voice; the main thread shows the frames that are due
// by the sound's clock (the platform clock for silent movies).
#pragma once
#include <functional>
#include <memory>

#include "platform/movie/movie.h"

namespace platform {

// Shows one 1280x720 BGRA frame in `destination`; the default is the platform presenter.
using MoviePresent = std::function<void(const void* bgra, int width, int height, int pitch,
                                        const RECT& destination)>;

std::unique_ptr<MoviePlayer> make_sdl_movie_player(MoviePresent present = {});

}  // namespace platform
