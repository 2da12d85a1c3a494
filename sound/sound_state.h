// The five sound channels and the functions through which the game, the sound commands and the
// scripts play, stop, fade and save sounds. A channel is its loaded Sound, its playback slot,
// and what the last sound command left there: the name of a looping sound (empty for a
// one-shot or after a stop), its expression volume and its pan, which a save records.
//
// Channels 0 to 3 ("bgm", "env", "se", "voice") belong to the game state; channel 4 ("sound")
// carries interface sounds and is never stopped by the game. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "base/stream.h"
#include "sound/sound.h"
#include "sound/sound_port.h"

class SoundState : public Sound, public SoundPort {
public:
    static constexpr int kChannels = 5;
    static constexpr int kSavedChannels = 4;

    enum Index { bgm = 0, env = 1, se = 2, voice = 3, system = 4 };

    // A save section read but not yet applied.
    struct Saved {
        struct Record {
            std::string name;
            int32_t expression = 0;
            int32_t pan = 0;
        };
        Record records[kSavedChannels];
    };

    SoundState() = default;

    static SoundState& Channel(int index);

    static void StopAll();
    static void PlaySystem(const char* name);
    static void PlayVoice(const char* name);
    static void StopVoice();
    static void FadeVoice();
    static bool IsPlayVoice();
    static void MuteBGM();
    static void RestoreVolume();
    static void PlayMusic(const char* name, bool loop, int volume);
    static void StopMusic();
    static void VolumeMusic(int volume);

    static void Save(stream_out& out);
    // Reads the four records, each bounded by the bytes present; a short section raises
    // "無効なセーブデータ" and nothing changes.
    static Saved Parse(stream_in& in);
    // Stops the game's channels, takes the records over and restarts the looping music and
    // environment sounds. Raises what starting them raises.
    static void Commit(const Saved& saved);
    static void Load(stream_in& in);

    // Back to the constructed state: nothing loaded or playing, default values.
    void Clear();

    std::string name;
    int pan = 0;
    int expression = 0;
};

// The channels' and the five sound commands' start-up and exit, repeatable in one process:
// the commands are made and registered once, the start-up installs the channels' save and
// stop hooks into the game core, the exit puts its idle ones back and returns the channels to
// their constructed state.
void init_sound_commands();
void exit_sound_commands();

// The hooks alone (sound_hooks.cpp).
void install_sound_section_hooks();
void remove_sound_section_hooks();
