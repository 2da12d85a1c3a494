// The sound card: SDL pulls 1024-frame blocks of 44100 Hz stereo from the mixer on its own
// thread. The callback does nothing but mix, so it never waits on the engine's sound lock.
#include <SDL.h>
#include <dlfcn.h>

#include <mutex>

#include "platform/audio/sound_device.h"
#include "platform/sdl/sdl.h"

namespace platform {
namespace {

class SdlAudioOutput : public AudioOutput {
public:
    SdlAudioOutput(Mixer& mixer, SDL_AudioDeviceID device) : mixer_(mixer), device_(device) {
        SDL_AddEventWatch(&SdlAudioOutput::watch, this);
    }
    ~SdlAudioOutput() override {
        SDL_DelEventWatch(&SdlAudioOutput::watch, this);
        // Waits for a running callback; the caller holds no mixer mutex (SoundDevice::Close).
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        standby_.reset();
    }

    static void pull(void* mixer, Uint8* stream, int bytes) {
        static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                        uint32_t(bytes) / (2 * Mixer::kChannels));
    }

private:
    // A card that goes away stops pulling: a silent thread takes over, so buffers still end
    // and cursors still move. SDL calls this on whichever thread noticed the removal.
    static int watch(void* self, SDL_Event* event) {
        auto* output = static_cast<SdlAudioOutput*>(self);
        if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture &&
            event->adevice.which == output->device_) {
            std::lock_guard lock(output->standby_mutex_);
            if (!output->standby_) output->standby_ = make_null_realtime_output(output->mixer_);
        }
        return 1;
    }

    Mixer& mixer_;
    SDL_AudioDeviceID device_;
    std::mutex standby_mutex_;
    std::unique_ptr<AudioOutput> standby_;
};

// ALSA reports a machine without a card in lines of its own on stderr, where the engine says
// it once itself. SDL loads ALSA on demand: its error handler is set on that same library
// first, which then stays loaded.
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
    static const bool quiet = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(&ignore_alsa_message) == 0;
    }();
    (void)quiet;
}

}  // namespace

std::unique_ptr<AudioOutput> open_sdl_audio(Mixer& mixer, std::string& error) {
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = int(Mixer::kRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Mixer::kChannels;
    wanted.samples = SoundDevice::kBlockFrames;
    wanted.callback = &SdlAudioOutput::pull;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts if the card wants another format.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudioOutput>(mixer, device);
}

}  // namespace platform
