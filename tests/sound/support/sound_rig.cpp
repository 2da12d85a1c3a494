/*
 * Brings the sound system up on a chosen audio device with the sound thread under manual control,
 * and puts the process-wide settings back in the destructor. Time moves only through advance,
 * which has the device mix the frames that fall due, while tick runs the thread's work, so a test
 * decides how the two interleave.
 */
#include "tests/sound/support/sound_rig.h"

#include "sound/sound_port.h"
#include "sound/sound_state.h"
#include "sound/sound_thread.h"
#include "tests/sound/support/sound_fixtures.h"

namespace test {

SoundRig::SoundRig(platform::AudioKind kind) : host(sound_data_folder().string()) {
    platform::set_default_audio_kind(kind);
    set_sound_thread_manual(true);
    init_sound_commands();
    init_sound_system();
    try {
        sound.Init(nullptr);
    } catch (...) {
        // No device: the case under test.
    }
    platform::SoundDevice::Get().SetCapture(true);
    platform::SoundDevice::Get().TakeCapture();
}

SoundRig::~SoundRig() {
    SoundState::StopAll();
    SoundPort::Shutdown();
    exit_sound_system();
    exit_sound_commands();
    platform::SoundDevice::Get().SetCapture(false);
    sound.Term();
    set_sound_thread_manual(false);
    set_sound_tick_period(SoundThread::kDefaultPeriodMs);
    platform::set_default_audio_kind(platform::AudioKind::none);
}

void SoundRig::advance(uint32_t ms) {
    clock.advance(ms);
    // The total is worked out from the whole clock reading, so rounding does not pile up: from
    // tick 0, ten 1 ms steps mix 441 frames, not ten times 44.
    const uint64_t due = uint64_t(clock.tick()) * 44100 / 1000;
    if (due > mixed_frames_) platform::SoundDevice::Get().Advance(uint32_t(due - mixed_frames_));
    mixed_frames_ = due;
}

void SoundRig::tick() { SoundThread::Tick(); }

void SoundRig::ticks(int count, uint32_t period) {
    for (int i = 0; i < count; ++i) {
        advance(period);
        tick();
    }
}

std::vector<int16_t> SoundRig::take() { return platform::SoundDevice::Get().TakeCapture(); }

}  // namespace test
