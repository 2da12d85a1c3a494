// The movie player and the sound choice of the headless system, made in their own files.
#pragma once
#include <memory>

namespace platform {
class MoviePlayer;
enum class AudioKind;
}  // namespace platform

namespace platform::headless {

std::unique_ptr<MoviePlayer> make_headless_movie_player();
// RUVIMA_HEADLESS_AUDIO and _FAIL=audio, read at each open.
AudioKind configured_audio_kind();

}  // namespace platform::headless
