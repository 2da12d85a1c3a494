#include "sound/stream_port.h"

#include <cstring>

void StreamPort::Start(bool loop) {
    loop_ = loop;
    half_ = -1;
}

void StreamPort::Begin() {
    sound.Open();
    buffer.Create(sound.Channels(), sound.Rate(), int(kBufferBytes));
    ducking.Set(100, 0);
    ApplyVolume();
    ApplyPan();
    {
        XSoundBuf::Lock lock(buffer, 0, kBufferBytes);
        // A streamed sound is longer than the ring, so neither read can end it.
        sound.Read(static_cast<char*>(lock.first()), lock.first_bytes(), loop_);
        sound.Read(static_cast<char*>(lock.second()), lock.second_bytes(), loop_);
    }
    buffer.Play(true);
    half_ = 0;
}

void StreamPort::Update() {
    if (failed_) return;
    if (half_ < 0) {
        try {
            Begin();
        } catch (...) {
            // Logged by its raiser. Retrying at every tick would log it every tick and hold
            // the other ports' ticks back, so the port just falls silent.
            failed_ = true;
            buffer.Release();
            sound.Reset();
            return;
        }
    }
    Port::Update();
    const int now = int(buffer.GetPosition() >> kHalfShift);
    if (now == half_) return;
    try {
        const int left = half_;
        XSoundBuf::Lock lock(buffer, unsigned(left) * kHalfBytes, kHalfBytes);
        half_ = now;
        // The whole sound, its end included, has been heard.
        if (left == end_) {
            buffer.Stop();
            return;
        }
        Refill(lock, left);
    } catch (...) {
        // Logged by its raiser; the next half change tries again.
    }
}

void StreamPort::Refill(XSoundBuf::Lock& lock, int half) {
    char* first = static_cast<char*>(lock.first());
    char* second = static_cast<char*>(lock.second());
    const uint64_t before = sound.Decoded();
    bool first_read = false;
    try {
        const bool more_first = sound.Read(first, lock.first_bytes(), loop_);
        first_read = true;
        const bool more_second = sound.Read(second, lock.second_bytes(), loop_);
        if ((!more_first || !more_second) && end_ < 0) end_ = half;
        idle_failures_ = 0;
    } catch (...) {
        // The read zeroed its own region after the last decoded byte; the other one was not
        // reached. Stale bytes would replay the previous lap.
        if (!first_read && second) std::memset(second, 0, lock.second_bytes());
        // A decoder that fails at once, twice in a row, will never give more: end here.
        idle_failures_ = sound.Decoded() == before ? idle_failures_ + 1 : 0;
        if (idle_failures_ >= 2 && end_ < 0) end_ = half;
        throw;
    }
}
