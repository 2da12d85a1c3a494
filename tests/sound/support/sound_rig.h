// The sound system on the null-manual device for in-process tests: a fake clock that also
// drives the device (by time t it has mixed floor(t * 44100 / 1000) frames), a manual sound
// thread, the fake host over the fixtures' data folder and a capture of everything mixed.
// Everything is put back when it goes.
#pragma once
#include <cstdint>
#include <vector>

#include "display/x_sound.h"
#include "platform/audio/sound_device.h"
#include "tests/sound/support/fake_sound_host.h"
#include "tests/support/fake_clock.h"

namespace test {

class SoundRig {
public:
    explicit SoundRig(platform::AudioKind kind = platform::AudioKind::null_manual);
    ~SoundRig();
    SoundRig(const SoundRig&) = delete;
    SoundRig& operator=(const SoundRig&) = delete;

    // Moves the clock and mixes up to the new time.
    void advance(uint32_t ms);
    // One pass of the sound thread.
    void tick();
    // advance(period) then tick, `count` times.
    void ticks(int count, uint32_t period = 250);
    // Interleaved stereo samples mixed since the last call.
    std::vector<int16_t> take();

    FakeClock clock;
    XSound sound;
    FakeSoundHost host;

private:
    uint64_t mixed_frames_ = 0;
};

}  // namespace test
