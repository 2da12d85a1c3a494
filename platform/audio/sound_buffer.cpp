/*
 * Holds one voice's 16-bit samples and resamples them to the mixer's rate by linear interpolation.
 * Callers write into a staging copy between Lock and Unlock, and Unlock copies the regions into
 * the data that MixInto plays, so mixing goes on while they write. The public controls take the
 * mixer mutex themselves; MixInto, sample and update_gains rely on it being held already.
 */
#include "platform/audio/sound_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/audio/mixer.h"

namespace platform {
namespace {

// 10^(cB/2000); the floor of the range is true silence rather than -100 dB.
float centibels_to_gain(int32_t centibels) {
    if (centibels <= SoundBuffer::kSilence) return 0.0f;
    return float(std::pow(10.0, double(centibels) / 2000.0));
}

}  // namespace

HRESULT SoundBuffer::Create(Mixer& mixer, uint32_t channels, uint32_t rate, uint32_t bytes,
                            SoundBuffer** out) {
    *out = nullptr;
    if ((channels != 1 && channels != 2) || rate < kMinRate || rate > kMaxRate ||
        bytes < kMinBytes || bytes > kMaxBytes)
        return E_INVALIDARG;
    try {
        // The new object's one reference is the caller's; Release deletes it.
        *out = new SoundBuffer(mixer, channels, rate, bytes);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

Unknown* SoundBuffer::Find(InterfaceId id) {
    return id == kSoundBufferInterface ? this : Unknown::Find(id);
}

// The step is source frames per output frame in 32.32 fixed point: 44100 Hz gives exactly 2^32,
// 22050 Hz gives 2^31. Attaching comes last, once both buffers exist, because the mixer may call
// MixInto as soon as the mutex is released.
SoundBuffer::SoundBuffer(Mixer& mixer, uint32_t channels, uint32_t rate, uint32_t bytes)
    : mixer_(mixer),
      channels_(channels),
      rate_(rate),
      frames_(bytes / (2 * channels)),
      step_((uint64_t(rate) << 32) / Mixer::kRate),
      data_(bytes),
      staging_(bytes) {
    std::lock_guard lock(mixer_.mutex());
    mixer_.Attach(this);
}

// Detaching under the mutex waits for a running Mix to finish, so the samples are not freed while
// being read.
SoundBuffer::~SoundBuffer() {
    std::lock_guard lock(mixer_.mutex());
    mixer_.Detach(this);
}

HRESULT SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* first_bytes,
                          void** second, uint32_t* second_bytes) {
    *first = *second = nullptr;
    *first_bytes = *second_bytes = 0;
    const uint64_t size = data_.size();
    if (offset >= size || bytes > size) return E_INVALIDARG;
    // A region running past the end wraps to the start: with 1000 bytes, offset 900 and length 300
    // give a head of 100 and a tail of 200.
    const uint32_t head = uint32_t(std::min<uint64_t>(bytes, size - offset));
    const uint32_t tail = bytes - head;
    std::lock_guard lock(mixer_.mutex());
    // Staging is refreshed from the live data first, so bytes the caller leaves alone are written
    // back unchanged.
    std::memcpy(staging_.data() + offset, data_.data() + offset, head);
    std::memcpy(staging_.data(), data_.data(), tail);
    *first = staging_.data() + offset;
    *first_bytes = head;
    if (tail > 0) {
        *second = staging_.data();
        *second_bytes = tail;
    }
    return S_OK;
}

// A null region passes only with zero bytes, which is how an unused second region comes back from
// Lock.
bool SoundBuffer::in_staging(const void* region, uint32_t bytes) const {
    if (region == nullptr) return bytes == 0;
    const auto* start = static_cast<const uint8_t*>(region);
    const uint8_t* base = staging_.data();
    return start >= base && uint64_t(start - base) + bytes <= staging_.size();
}

HRESULT SoundBuffer::Unlock(void* first, uint32_t first_bytes, void* second,
                            uint32_t second_bytes) {
    if (!in_staging(first, first_bytes) || !in_staging(second, second_bytes)) return E_INVALIDARG;
    std::lock_guard lock(mixer_.mutex());
    for (auto [region, bytes] : {std::pair{first, first_bytes}, std::pair{second, second_bytes}}) {
        if (region == nullptr || bytes == 0) continue;
        const size_t offset = static_cast<uint8_t*>(region) - staging_.data();
        std::memcpy(data_.data() + offset, region, bytes);
    }
    return S_OK;
}

void SoundBuffer::Play(bool loop) {
    std::lock_guard lock(mixer_.mutex());
    playing_ = true;
    looping_ = loop;
}

// The position is kept, so a later Play resumes here; only a one-shot that reaches its end
// rewinds.
void SoundBuffer::Stop() {
    std::lock_guard lock(mixer_.mutex());
    playing_ = false;
}

bool SoundBuffer::IsPlaying() const {
    std::lock_guard lock(mixer_.mutex());
    return playing_;
}

uint32_t SoundBuffer::GetPosition() const {
    std::lock_guard lock(mixer_.mutex());
    // Byte offset of the current whole frame, with the fraction dropped: stereo frame 100 reports
    // 400.
    return uint32_t(position_ >> 32) * 2 * channels_;
}

int32_t SoundBuffer::volume() const {
    std::lock_guard lock(mixer_.mutex());
    return volume_;
}

int32_t SoundBuffer::pan() const {
    std::lock_guard lock(mixer_.mutex());
    return pan_;
}

void SoundBuffer::SetVolume(int32_t centibels) {
    std::lock_guard lock(mixer_.mutex());
    volume_ = std::clamp(centibels, kSilence, 0);
    update_gains();
}

void SoundBuffer::SetPan(int32_t centibels) {
    std::lock_guard lock(mixer_.mutex());
    pan_ = std::clamp(centibels, kSilence, -kSilence);
    update_gains();
}

// Pan only ever attenuates the far side, so centre keeps both sides at full volume.
void SoundBuffer::update_gains() {
    const float volume = centibels_to_gain(volume_);
    // A pan of 600 scales the left side by 10^-0.3, about 0.5, and leaves the right at the volume
    // gain.
    gain_left_ = volume * (pan_ > 0 ? centibels_to_gain(-pan_) : 1.0f);
    gain_right_ = volume * (pan_ < 0 ? centibels_to_gain(pan_) : 1.0f);
}

int16_t SoundBuffer::sample(uint64_t frame, uint32_t channel) const {
    int16_t value;
    std::memcpy(&value, data_.data() + (frame * channels_ + channel) * 2, 2);
    return value;
}

void SoundBuffer::MixInto(float* left, float* right, uint32_t frames) {
    if (!playing_) return;
    // For mono this is 0, so both sides read the same sample.
    const uint32_t last_channel = channels_ - 1;
    for (uint32_t i = 0; i < frames; ++i) {
        const uint64_t frame = position_ >> 32;
        const float fraction = float(uint32_t(position_)) * 0x1p-32f;
        // The frame after the last is the first again when looping, silence otherwise.
        const bool has_next = frame + 1 < frames_ || looping_;
        const uint64_t next = frame + 1 < frames_ ? frame + 1 : 0;
        float value[2];
        for (uint32_t c = 0; c <= last_channel; ++c) {
            const float a = sample(frame, c);
            const float b = has_next ? float(sample(next, c)) : 0.0f;
            // At a zero fraction the sample passes through untouched, which keeps playback at the
            // output rate exact.
            value[c] = fraction == 0.0f ? a : a + (b - a) * fraction;
        }
        left[i] += value[0] * gain_left_;
        right[i] += value[last_channel] * gain_right_;

        position_ += step_;
        if ((position_ >> 32) >= frames_) {
            if (!looping_) {
                // The one-shot is over: the rest of the chunk gets nothing from this voice, and
                // the next Play starts from the first frame.
                playing_ = false;
                position_ = 0;
                return;
            }
            position_ -= uint64_t(frames_) << 32;
            // A voice faster than the output can skip whole loops of a tiny buffer.
            position_ %= uint64_t(frames_) << 32;
        }
    }
}

}  // namespace platform
