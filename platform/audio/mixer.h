// The software mixer behind every sound buffer: 44100 Hz, 16-bit stereo out. Voices are summed
// in float and rounded once, with no limiter and no dither, so a single voice at full volume,
// centre pan and the output rate comes out bit for bit as it went in.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class SoundBuffer;

class Mixer {
public:
    static constexpr uint32_t kRate = 44100;
    static constexpr uint32_t kChannels = 2;

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Writes `frames` interleaved stereo frames. Takes only the mixer mutex and never allocates,
    // so a device callback may call it.
    void Mix(int16_t* out, uint32_t frames);

    // Guards every voice's data, cursor and gains. Taken after the sound lock, never before.
    std::mutex& mutex() { return mutex_; }

private:
    friend class SoundBuffer;
    // Both with the mutex held.
    void Attach(SoundBuffer* buffer);
    void Detach(SoundBuffer* buffer);

    std::mutex mutex_;
    std::vector<SoundBuffer*> voices_;
};

}  // namespace platform
