// The platform a program runs on, as one object: its window and event back end, the glyph back
// end, the movie player, the sound device, the clock and the file-dialog runner. A program's
// main makes one (platform::sdl::make_system(), platform::headless::make_system()) and installs
// it before anything else; the Win32-style functions of platform/ reach it through installed().
// With none installed, windows cannot be made, text cannot be drawn and sound is the null kind.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Backend;
class DialogRunner;
class TextBackend;
class MoviePlayer;
class AudioOutput;
class Mixer;
enum class AudioKind;

class System {
public:
    virtual ~System() = default;

    virtual Backend& window() = 0;
    virtual TextBackend& glyphs() = 0;
    virtual DialogRunner& dialogs() = 0;
    virtual std::unique_ptr<MoviePlayer> CreateMoviePlayer() = 0;
    // The sound card on `mixer`, or null with the reason in `error`.
    virtual std::unique_ptr<AudioOutput> OpenAudioDevice(Mixer& mixer, std::string& error) = 0;
    // The kind SoundDevice::Open() uses, read at each open (configuration may change).
    virtual AudioKind DefaultAudioKind() = 0;
    // The back end's own clock, or nothing for the real monotonic clock.
    virtual std::optional<uint32_t> Tick() { return std::nullopt; }
};

// The one built by the back end linked into this program (each back end library defines it).
std::unique_ptr<System> make_system();

// Makes `system` current; the one it replaces comes back when `system` is uninstalled.
// Installs nest: uninstall in reverse order. Main thread, before other threads use it.
void install(System& system);
void uninstall(System& system);
// The current system, or null when none is installed.
System* installed();

// Installs for a scope (a program's main, a test that needs another back end).
class InstalledSystem {
public:
    explicit InstalledSystem(System& system) : system_(system) { install(system_); }
    explicit InstalledSystem(std::unique_ptr<System> owned)
        : owned_(std::move(owned)), system_(*owned_) {
        install(system_);
    }
    ~InstalledSystem() { uninstall(system_); }
    InstalledSystem(const InstalledSystem&) = delete;
    InstalledSystem& operator=(const InstalledSystem&) = delete;
    System& system() { return system_; }

private:
    std::unique_ptr<System> owned_;
    System& system_;
};

}  // namespace platform
