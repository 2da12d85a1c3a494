// The decoder interface behind a Sound: 16-bit PCM, channels interleaved, little-endian.
#pragma once
#include <cstdint>

class SoundLoader {
public:
    virtual ~SoundLoader() = default;

    // Moves the decode position to `sample` (per channel).
    virtual void Seek(int sample) = 0;
    // Fills `bytes` of `buffer`. False when the data ended: the rest of the buffer is then
    // zeros. A looping read goes on from the loop start instead of ending.
    virtual bool Read(char* buffer, unsigned bytes, bool loop) = 0;

    int channels() const { return channels_; }
    uint32_t rate() const { return rate_; }
    // Samples per channel x channels x 2, in 64 bits: a long or damaged file must not wrap.
    int64_t bytes() const { return bytes_; }
    // Every PCM byte decoded so far (zero fill excluded): lets a caller tell a read that
    // failed at once from one that failed after some progress.
    uint64_t decoded() const { return decoded_; }

protected:
    int channels_ = 0;
    uint32_t rate_ = 0;
    int64_t bytes_ = 0;
    uint64_t decoded_ = 0;
};
