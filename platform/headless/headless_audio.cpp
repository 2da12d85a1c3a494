// Sound in a headless run: RUVIMA_HEADLESS_AUDIO=clock (the default) mixes on the null device
// exactly as far as the virtual clock moves, so captures repeat run after run; "none" has no
// device at all. _FAIL=audio makes the sound card fail as a machine without one would.
// _AUDIO_CAPTURE=<file> keeps what that device mixes as a WAV file.
#include <algorithm>

#include "platform/audio/sound_device.h"
#include "platform/headless/audio_capture.h"
#include "platform/headless/headless.h"
#include "platform/headless/system_parts.h"
#include "platform/system/never_destroyed.h"

namespace platform::headless {
namespace {

AudioCaptureFile& capture_file() {
    // Never destroyed: the clock may still advance while static destructors run.
    static NeverDestroyed<AudioCaptureFile> file;
    return file.get();
}

// Frames are counted from the clock's absolute milliseconds, so no rounding accumulates.
void mix_clock_time(uint64_t from, uint64_t to) {
    if (to <= from) return;
    uint64_t frames = to * Mixer::kRate / 1000 - from * Mixer::kRate / 1000;
    while (frames > 0) {
        const uint32_t step = uint32_t(std::min<uint64_t>(frames, 1u << 30));
        SoundDevice::Get().Advance(step);
        if (capture_file().IsOpen()) {
            const std::vector<int16_t> mixed = SoundDevice::Get().TakeCapture();
            capture_file().Append(mixed.data(), mixed.size());
        }
        frames -= step;
    }
}

}  // namespace

bool start_audio_capture(const std::string& path) {
    // The device's capture is left alone unless a file took it, as in-process tests use it.
    if (capture_file().IsOpen()) {
        capture_file().Close();
        SoundDevice::Get().SetCapture(false);
    }
    if (path.empty()) return true;
    if (!capture_file().Open(path)) return false;
    SoundDevice::Get().SetCapture(true);
    return true;
}

AudioKind configured_audio_kind() {
    const Config& settings = config();
    if (settings.audio == "none") return AudioKind::none;
    if (settings.fail_audio) return AudioKind::device;  // the system's device refuses
    if (!clock_is_virtual()) return AudioKind::null_realtime;
    static const bool listening = [] {
        clock().AddListener(mix_clock_time);
        return true;
    }();
    (void)listening;
    return AudioKind::null_manual;
}

}  // namespace platform::headless
