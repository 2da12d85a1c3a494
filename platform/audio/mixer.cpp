/*
 * Sums the attached voices into float buffers, one chunk at a time, then rounds to interleaved
 * 16-bit stereo. The mutex is held across the whole request, so voices cannot be attached,
 * detached or changed between chunks.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/sound_buffer.h"

namespace platform {
namespace {

// Frames mixed per pass; the float sums live on the stack so mixing never allocates.
constexpr uint32_t kChunk = 256;

// Clamping comes before the narrowing, so a sum of 40000 gives 32767 instead of wrapping negative.
int16_t saturate(float value) {
    long rounded = lrintf(value);
    return int16_t(std::clamp(rounded, -32768L, 32767L));
}

}  // namespace

void Mixer::Mix(int16_t* out, uint32_t frames) {
    std::lock_guard lock(mutex_);
    while (frames > 0) {
        const uint32_t n = std::min(frames, kChunk);
        float left[kChunk] = {};
        float right[kChunk] = {};
        for (SoundBuffer* voice : voices_) voice->MixInto(left, right, n);
        for (uint32_t i = 0; i < n; ++i) {
            out[2 * i] = saturate(left[i]);
            out[2 * i + 1] = saturate(right[i]);
        }
        out += 2 * n;
        frames -= n;
    }
}

void Mixer::Attach(SoundBuffer* buffer) { voices_.push_back(buffer); }

void Mixer::Detach(SoundBuffer* buffer) { std::erase(voices_, buffer); }

}  // namespace platform
