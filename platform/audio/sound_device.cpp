/*
 * Decides what pulls blocks from the process's one mixer. Open closes the old output, settles the
 * kind and installs a system device, a clock-driven thread or a passive placeholder. CreateBuffer
 * attaches buffers to the mixer and not to the output, so they outlive a change of output. In
 * manual mode sound time stands still until Advance mixes. The capture flag and its samples are
 * shared under the mixer mutex.
 */
#include "platform/audio/sound_device.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/system/never_destroyed.h"
#include "platform/system/system.h"
#include "platform/system/trace.h"

namespace platform {
namespace {

// A kind set by set_default_audio_kind overrides the installed system's choice.
struct DefaultKind {
    std::mutex mutex;
    std::optional<AudioKind> chosen;
};

DefaultKind& default_kind() {
    static NeverDestroyed<DefaultKind> instance;
    return instance.get();
}

// Keeps sound time moving without a card: a block is mixed, and dropped, every block period,
// so buffers end and cursors advance as they would on a device.
class NullRealtimeOutput : public AudioOutput {
public:
    // The thread runs from here on, so whatever run() touches has to be declared before thread_.
    explicit NullRealtimeOutput(Mixer& mixer) : mixer_(mixer), thread_([this] { run(); }) {}
    ~NullRealtimeOutput() override {
        {
            // Set under the mutex so that run() cannot test the flag, miss the change and then
            // sleep through the notification.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void run() {
        using clock = std::chrono::steady_clock;
        // 1024 frames at 44100 Hz give 23,219,954 ns. The product is about 1.02e12, so it needs
        // the 64-bit cast.
        const auto period = std::chrono::nanoseconds(uint64_t(SoundDevice::kBlockFrames) *
                                                     1'000'000'000u / Mixer::kRate);
        auto next = clock::now();
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            // Mixing runs unlocked, so the destructor can set the flag without waiting for a block
            // to finish.
            lock.unlock();
            mixer_.Mix(block_, SoundDevice::kBlockFrames);
            lock.lock();
            // The deadline advances from the previous deadline and not from the current time, so
            // mixing time adds no drift. After a late block the wait returns at once until the
            // thread has caught up.
            next += period;
            wake_.wait_until(lock, next, [this] { return stopping_; });
        }
    }

    Mixer& mixer_;
    int16_t block_[SoundDevice::kBlockFrames * Mixer::kChannels];
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once everything above exists
};

// Nothing pulls: Advance mixes.
class NullManualOutput : public AudioOutput {};

}  // namespace

std::unique_ptr<AudioOutput> make_null_realtime_output(Mixer& mixer) {
    return std::make_unique<NullRealtimeOutput>(mixer);
}

const char* audio_kind_name(AudioKind kind) {
    switch (kind) {
        case AudioKind::none:
            return "none";
        case AudioKind::null_manual:
            return "null-manual";
        case AudioKind::null_realtime:
            return "null-realtime";
        case AudioKind::device:
            return "device";
    }
    return "none";
}

void set_default_audio_kind(std::optional<AudioKind> kind) {
    std::lock_guard lock(default_kind().mutex);
    default_kind().chosen = kind;
}

AudioKind default_audio_kind() {
    {
        std::lock_guard lock(default_kind().mutex);
        // The value is copied out while the lock is held. The system is asked only after the lock
        // is released.
        if (default_kind().chosen) return *default_kind().chosen;
    }
    System* system = installed();
    return system ? system->DefaultAudioKind() : AudioKind::none;
}

SoundDevice& SoundDevice::Get() {
    static NeverDestroyed<SoundDevice> device;
    return device.get();
}

bool SoundDevice::Open(AudioKind kind) {
    Close();
    device_failure_.clear();
    if (kind == AudioKind::device) {
        // This text stands as the reason when no system is installed; otherwise OpenAudioDevice
        // may replace it.
        std::string error = "no sound device in this build";
        if (System* system = installed()) output_ = system->OpenAudioDevice(mixer_, error);
        if (!output_) {
            device_failure_ = error;
            // Changing the local kind makes the next test start the thread, and makes kind()
            // report what really runs and not what was asked for.
            kind = AudioKind::null_realtime;
        }
    }
    if (kind == AudioKind::null_realtime) output_ = std::make_unique<NullRealtimeOutput>(mixer_);
    if (kind == AudioKind::null_manual) output_ = std::make_unique<NullManualOutput>();
    kind_ = kind;
    if (kind == AudioKind::none) return false;
    trace("audio open %s", audio_kind_name(kind));
    return true;
}

void SoundDevice::Close() {
    // Destroying the output joins its thread or closes the card, which waits for a running
    // callback, so the mixer mutex must not be held here.
    output_.reset();
    kind_ = AudioKind::none;
}

HRESULT SoundDevice::CreateBuffer(uint32_t channels, uint32_t rate, uint32_t bytes,
                                  SoundBuffer** out) {
    if (!IsOpen()) {
        *out = nullptr;
        return kSoundNoDriver;
    }
    return SoundBuffer::Create(mixer_, channels, rate, bytes, out);
}

void SoundDevice::Advance(uint32_t frames) {
    if (kind_ != AudioKind::null_manual) return;
    int16_t block[kBlockFrames * Mixer::kChannels];
    while (frames > 0) {
        // Splits the request to fit the stack block: 2500 frames are mixed as 1024, 1024 and 452.
        const uint32_t n = std::min(frames, kBlockFrames);
        mixer_.Mix(block, n);
        {
            // Taken after Mix has returned, and for the capture store alone.
            std::lock_guard lock(mixer_.mutex());
            if (capturing_) capture_.insert(capture_.end(), block, block + n * Mixer::kChannels);
        }
        frames -= n;
    }
}

void SoundDevice::SetCapture(bool on) {
    std::lock_guard lock(mixer_.mutex());
    capturing_ = on;
    if (!on) capture_.clear();
}

std::vector<int16_t> SoundDevice::TakeCapture() {
    std::lock_guard lock(mixer_.mutex());
    // Leaves an empty store behind; capturing stays on if it was on.
    return std::exchange(capture_, {});
}

}  // namespace platform
