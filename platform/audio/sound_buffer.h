// One secondary sound buffer of 16-bit PCM, with the semantics the engine's sound code was
// written against: a two-region lock that wraps at the end, a play cursor that marks what has
// been consumed, one-shot or looping play, and volume and pan in hundredths of a decibel.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/win.h"

namespace platform {

class Mixer;

inline constexpr InterfaceId kSoundBufferInterface = 0x5301;
// The result when there is no sound device to make buffers on.
inline constexpr HRESULT kSoundNoDriver = static_cast<HRESULT>(0x88780078u);

class SoundBuffer : public Unknown {
public:
    static constexpr InterfaceId interface_id = kSoundBufferInterface;
    static constexpr uint32_t kMinRate = 100;
    static constexpr uint32_t kMaxRate = 200000;
    static constexpr uint32_t kMinBytes = 4;
    static constexpr uint32_t kMaxBytes = 0x0FFFFFFF;
    static constexpr int32_t kSilence = -10000;  // volume, and pan at either extreme

    // *out := a silent, stopped buffer of `bytes` zero bytes attached to `mixer`, holding one
    // reference for the caller. E_INVALIDARG (and null) when the format is unusable (1 or 2
    // channels, kMinRate to kMaxRate Hz, kMinBytes to kMaxBytes bytes); E_OUTOFMEMORY.
    static HRESULT Create(Mixer& mixer, uint32_t channels, uint32_t rate, uint32_t bytes,
                          SoundBuffer** out);
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Regions for writing `bytes` from `offset`: the first up to the end, the second from the
    // start. They point into staging that holds the current bytes; Unlock commits them.
    HRESULT Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* first_bytes,
                 void** second, uint32_t* second_bytes);
    HRESULT Unlock(void* first, uint32_t first_bytes, void* second, uint32_t second_bytes);

    // Starts from the current position. A one-shot stops at its end with the position at 0.
    void Play(bool loop);
    // Stops where it is; Play resumes there.
    void Stop();
    bool IsPlaying() const;
    // The play cursor in bytes, frame-aligned: every byte before it has been consumed.
    uint32_t GetPosition() const;
    // Hundredths of a decibel: volume -10000 to 0; pan -10000 (left only) to 10000 (right only).
    void SetVolume(int32_t centibels);
    void SetPan(int32_t centibels);
    // The last volume and pan set, clamped, in hundredths of a decibel.
    int32_t volume() const;
    int32_t pan() const;

    uint32_t channels() const { return channels_; }
    uint32_t rate() const { return rate_; }
    uint32_t bytes() const { return uint32_t(data_.size()); }

protected:
    ~SoundBuffer() override;
    Unknown* Find(InterfaceId id) override;

private:
    friend class Mixer;
    SoundBuffer(Mixer& mixer, uint32_t channels, uint32_t rate, uint32_t bytes);
    bool in_staging(const void* region, uint32_t bytes) const;
    void update_gains();
    int16_t sample(uint64_t frame, uint32_t channel) const;
    // With the mixer mutex held: adds `frames` output frames of this voice to the sums.
    void MixInto(float* left, float* right, uint32_t frames);

    Mixer& mixer_;
    const uint32_t channels_;
    const uint32_t rate_;
    const uint32_t frames_;
    const uint64_t step_;  // source frames per output frame, 32.32
    std::vector<uint8_t> data_;
    std::vector<uint8_t> staging_;
    // Under the mixer mutex:
    uint64_t position_ = 0;  // source frame, 32.32
    bool playing_ = false;
    bool looping_ = false;
    int32_t volume_ = 0;
    int32_t pan_ = 0;
    float gain_left_ = 1.0f;
    float gain_right_ = 1.0f;
};

}  // namespace platform
