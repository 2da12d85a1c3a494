/*
 * Turns a Sound and the slot's kept values into a playing port, and fader values into buffer
 * volume and pan. Play drops the old port, makes a new one, copies the kept values into its faders
 * and starts it; from then on the sound thread's ticks carry the fades through Update. Both
 * threads meet under the sound lock, which has to be reentrant, since Play calls Stop and the Port
 * constructor while holding it.
 */
#include "sound/sound_port.h"

#include <algorithm>

#include "sound/port_registry.h"
#include "sound/section.h"
#include "sound/sound_thread.h"
#include "sound/stream_port.h"

namespace {

constexpr int64_t kFullScale = 1000000;

}  // namespace

// Three percentages multiply: 80, 50 and 50 give 200,000, a fifth of full scale. Three factors at
// the clamp give 10^18, which still fits 64 bits.
int64_t effective_volume(int volume, int expression, int ducking) {
    auto clamped = [](int value) { return std::clamp<int64_t>(value, -kFullScale, kFullScale); };
    return clamped(volume) * clamped(expression) * clamped(ducking);
}

SoundPort::Port::Port(const Sound& sound) : sound(sound) {
    Section::Lock lock;
    if (port_registry_alive()) port_registry().insert(this);
}

SoundPort::Port::~Port() {
    Section::Lock lock;
    if (port_registry_alive()) port_registry().erase(this);
}

void SoundPort::Port::ApplyVolume() {
    buffer.SetVolume(effective_volume(volume.Value(), expression.Value(), ducking.Value()),
                     kFullScale);
}

void SoundPort::Port::ApplyPan() { buffer.SetPan(pan.Value(), 100); }

void SoundPort::Port::Start(bool loop) {
    sound.Open();
    const int bytes = sound.Size();
    if (bytes != 0) buffer.Create(sound.Channels(), sound.Rate(), bytes);
    {
        XSoundBuf::Lock lock(buffer, 0, unsigned(bytes));
        sound.Read(static_cast<char*>(lock.first()), lock.first_bytes(), false);
        sound.Read(static_cast<char*>(lock.second()), lock.second_bytes(), false);
    }
    // A new port starts unducked; Play has already set the other three faders.
    ducking.Set(100, 0);
    ApplyVolume();
    ApplyPan();
    buffer.Play(loop);
}

void SoundPort::Port::Update() {
    // Running is asked before evaluating: evaluation at the end finishes a fade.
    if (volume.Running() || expression.Running() || ducking.Running()) ApplyVolume();
    if (pan.Running()) ApplyPan();
}

bool SoundPort::Port::IsPlaying() { return buffer.IsPlaying(); }

SoundPort::~SoundPort() { Stop(); }

void SoundPort::Play(Sound& sound, bool loop) {
    SoundThread& thread = sound_thread();
    {
        Section::Lock lock;
        // The old port goes first, so it is gone even if opening the new sound raises.
        Stop();
        sound.Open();
        if (sound.Size() >= kStreamThreshold)
            port_ = smart_ptr<Port>(new StreamPort(sound));
        else
            port_ = smart_ptr<Port>(new Port(sound));
        // Set before Start, which applies the faders to the buffer.
        port_->pan.Set(pan_, 0);
        port_->volume.Set(volume_, 0);
        port_->expression.Set(expression_, 0);
        port_->Start(loop);
    }
    // Outside the lock: a start may have to wait for a body that is ending.
    if (!sound_thread_manual() && !thread.IsRunning()) thread.Start();
}

void SoundPort::Stop() {
    Section::Lock lock;
    port_ = smart_ptr<Port>();
}

bool SoundPort::IsPlaying() {
    Section::Lock lock;
    return port_ && port_->IsPlaying();
}

// The kept value is the target at once: a Play halfway through a fade to 30 starts at 30.
void SoundPort::SetVolume(int percent, int ms) {
    Section::Lock lock;
    if (port_) port_->volume.Set(percent, ms);
    volume_ = percent;
}

void SoundPort::SetVolume2(int percent, int ms) {
    Section::Lock lock;
    if (port_) port_->expression.Set(percent, ms);
    expression_ = percent;
}

void SoundPort::SetPan(int pan, int ms) {
    Section::Lock lock;
    if (port_) port_->pan.Set(pan, ms);
    pan_ = pan;
}

// Not kept: the next port starts at 100 again. With volume 80 and expression 100, ducking gives
// 400,000 of 1,000,000.
void SoundPort::Duck(bool on) {
    Section::Lock lock;
    if (port_) port_->ducking.Set(on ? 50 : 100, on ? 0 : 1000);
}

void SoundPort::Shutdown() {
    Section::Lock lock;
    port_registry_alive() = false;
}

void SoundPort::ResetPort() {
    Stop();
    volume_ = 100;
    expression_ = 100;
    pan_ = 0;
}

void init_sound_system() {
    Section::Lock lock;
    // Ports destroyed after a Shutdown left their entries; none of them lives any more.
    port_registry().clear();
    port_registry_alive() = true;
}

void exit_sound_system() {
    // Never under the sound lock: the body may be waiting for it to finish its tick.
    stop_sound_thread();
}
