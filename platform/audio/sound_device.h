// The process's one sound output and the mixer it pulls from. Which output a run uses is the
// back end's choice (SDL for the game, the clock-driven null device headless); tests pick one.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_buffer.h"

namespace platform {

enum class AudioKind {
    none,           // no device at all: buffers cannot be made
    null_manual,    // mixes only when Advance is called; tests and the virtual clock drive it
    null_realtime,  // a thread mixes one block per block period and throws the sound away
    device,         // the sound card
};

const char* audio_kind_name(AudioKind kind);

// Something that pulls mixed blocks while it exists: a device callback or a thread.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
};

// A thread that mixes one block per block period into nothing: time goes on without a card.
std::unique_ptr<AudioOutput> make_null_realtime_output(Mixer& mixer);

// The kind Open() uses: the one set here, else the installed system's, else `none`. An empty
// argument hands the choice back to the system.
void set_default_audio_kind(std::optional<AudioKind> kind);
AudioKind default_audio_kind();

class SoundDevice {
public:
    static constexpr uint32_t kBlockFrames = 1024;

    // Never destroyed, so buffers released by late static finalisers still find it.
    static SoundDevice& Get();

    // Opens `kind` after closing any open output. A `device` that cannot open mixes on a
    // null-realtime thread instead, and device_failure() says why. False only for `none`.
    // Main thread, under the sound lock.
    bool Open(AudioKind kind);
    bool Open() { return Open(default_audio_kind()); }
    // Stops pulling; buffers keep their state. Never called with the mixer mutex held.
    void Close();
    bool IsOpen() const { return kind_ != AudioKind::none; }
    AudioKind kind() const { return kind_; }
    // Why the last Open could not use the card; empty when it could or none was asked for.
    const std::string& device_failure() const { return device_failure_; }

    // A buffer on this device's mixer (see SoundBuffer::Create); kSoundNoDriver while closed.
    HRESULT CreateBuffer(uint32_t channels, uint32_t rate, uint32_t bytes, SoundBuffer** out);

    // null-manual only: mixes exactly `frames` frames, kept when capturing.
    void Advance(uint32_t frames);
    void SetCapture(bool on);
    // The interleaved stereo frames mixed since the last call.
    std::vector<int16_t> TakeCapture();

    Mixer& mixer() { return mixer_; }

private:
    SoundDevice() = default;
    template <class T>
    friend class NeverDestroyed;

    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_;
    std::atomic<AudioKind> kind_{AudioKind::none};
    std::string device_failure_;
    // Under the mixer mutex:
    bool capturing_ = false;
    std::vector<int16_t> capture_;
};

}  // namespace platform
