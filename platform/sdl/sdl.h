// The SDL back end: a window with SDL's video and events, the sound card through SDL's audio,
// movies shown through the window's presenter, and the shared FreeType glyphs.
#pragma once
#include <memory>
#include <string>

namespace platform {
class System;
class AudioOutput;
class Mixer;
}  // namespace platform

namespace platform::sdl {

std::unique_ptr<System> make_system();

}  // namespace platform::sdl

namespace platform {

// The sound card on `mixer`, or null with SDL's reason in `error`.
std::unique_ptr<AudioOutput> open_sdl_audio(Mixer& mixer, std::string& error);

}  // namespace platform
