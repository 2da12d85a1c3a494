// The movie player and the sound choice of the headless system, made in their own files.
#pragma once
#include <memory>
#include <string>

namespace platform {
class MoviePlayer;
enum class AudioKind;
}  // namespace platform

namespace platform::headless {

std::unique_ptr<MoviePlayer> make_headless_movie_player();
// RUVIMA_HEADLESS_AUDIO and _FAIL=audio, read at each open.
AudioKind configured_audio_kind();
// Starts writing the mix to `path` afresh (nothing when empty); false when it cannot be written.
bool start_audio_capture(const std::string& path);

}  // namespace platform::headless
