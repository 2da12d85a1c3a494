// A port for sounds of 2 MiB of PCM or more: a 512 KiB ring of two halves, played looping,
// whose half just left by the play cursor the sound thread refills with the next decoded data.
// Only these ports use the loop points. The sound begins at the sound thread's next tick.
#pragma once
#include "sound/sound_port.h"

class StreamPort : public SoundPort::Port {
public:
    static constexpr unsigned kBufferBytes = 0x80000;
    static constexpr unsigned kHalfBytes = 0x40000;
    static constexpr int kHalfShift = 18;

    explicit StreamPort(const Sound& sound) : Port(sound) {}

    // Only remembers the loop flag: the decoder and the buffer are made at the next tick.
    void Start(bool loop) override;
    void Update() override;

    // The first update raised: the port gave up its buffer and decoder and is never retried.
    bool failed() const { return failed_; }

private:
    void Begin();
    void Refill(XSoundBuf::Lock& lock, int half);

    bool loop_ = false;
    int end_ = -1;  // the half that holds the end of the data, once a refill met it
    int half_ = 0;  // the half the cursor was in at the last update; -1 before the first
    bool failed_ = false;
    int idle_failures_ = 0;  // refills in a row that raised before decoding a byte
};
