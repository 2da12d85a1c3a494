/*
 * Evaluates the ramp on demand from the time since Set: 0 to 100 over 1000 ms gives 25 at 250 ms.
 */
#include "sound/fader.h"

int Fader::Value() {
    if (duration_ < 0) return target_;
    const uint32_t elapsed = timer_.Get();
    if (elapsed < uint32_t(duration_)) {
        // 64 bits: a long ramp over a wide range overflows 32.
        const int64_t delta = int64_t(target_) - start_;
        return int(start_ + delta * int64_t(elapsed) / duration_);
    }
    duration_ = -1;
    return target_;
}

void Fader::Set(int value, int ms) {
    start_ = target_;
    target_ = value;
    duration_ = ms < 0 ? 0 : ms;
    timer_.Reset();
}
