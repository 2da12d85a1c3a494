/*
 * Plays, stops, saves and restores sounds on five long-lived channels. A play resets the channel's
 * Sound, loads a resource into it and calls Play with the channel as its own sound. The public
 * name, pan and expression are a record apart from the slot's kept values: Save writes them,
 * Commit restores them, and PlayMusic, PlayVoice and PlaySystem leave them alone. A restore goes
 * through Parse, which touches no channel, and then Commit.
 */
#include "sound/sound_state.h"

#include <array>
#include <exception>

#include "base/error.h"
#include "base/saved_string.h"
#include "base/strings.h"
#include "platform/system/never_destroyed.h"
#include "scenario/save_io.h"
#include "sound/sound_host.h"
#include "sound/sound_resource.h"

namespace {

using Channels = std::array<SoundState, SoundState::kChannels>;

Channels& channels() {
    static platform::NeverDestroyed<Channels> instance;
    return instance.get();
}

const char* const kLoopFolders[] = {"sound/bgm", "sound/env"};

// Loads `name` of `folder` into the channel and plays it once or looping; the channel's
// values stay as they are.
void play_channel(SoundState& channel, const std::string& folder, const std::string& name,
                  bool loop) {
    // LoadSoundResource leaves the Sound alone when nothing is found, so without this reset the
    // former sound would stay loaded.
    channel.Sound::Reset();
    LoadSoundResource(channel, folder, name);
    channel.Play(channel, loop);
}

}  // namespace

SoundState& SoundState::Channel(int index) { return channels().at(size_t(index)); }

void SoundState::Clear() {
    Sound::Reset();
    ResetPort();
    name.clear();
    pan = 0;
    expression = 0;
}

void SoundState::StopAll() {
    for (int i = 0; i < kSavedChannels; ++i) Channel(i).Stop();
}

// A failure to load or play reaches the caller here, while PlayVoice and PlayMusic catch it.
void SoundState::PlaySystem(const char* name) {
    if (sound_host().InRestore()) return;
    SoundState& channel = Channel(system);
    channel.Sound::Reset();
    LoadSoundResource(channel, "sound/se", string_format("se_%s", name));
    channel.SetVolume(sound_host().GetConfig("VolSYS"), 0);
    channel.SetVolume2(100, 0);
    channel.SetPan(0, 0);
    channel.Play(channel, false);
}

void SoundState::PlayVoice(const char* name) {
    if (sound_host().InRestore() || !name || !*name) return;
    try {
        SoundState& channel = Channel(voice);
        channel.Sound::Reset();
        LoadSoundResource(channel, "voice", name);
        // FadeVoice leaves a kept expression of 0; without this the next voice would be silent.
        channel.SetVolume2(100, 0);
        channel.SetPan(0, 0);
        channel.Play(channel, false);
    } catch (const std::exception&) {
        // Already logged by its raiser; a voice that cannot play is only missed.
    }
}

void SoundState::StopVoice() { Channel(voice).Stop(); }

// Only the volume goes down: the port stays, so IsPlayVoice can still be true after the two
// seconds.
void SoundState::FadeVoice() { Channel(voice).SetVolume2(0, 2000); }

bool SoundState::IsPlayVoice() { return Channel(voice).IsPlaying(); }

// Goes by the voice's state at the moment of the call, so it takes another call after the voice
// ends to bring the music back up.
void SoundState::MuteBGM() {
    if (sound_host().GetConfig("MuteBGM") != 0) Channel(bgm).Duck(IsPlayVoice());
}

void SoundState::RestoreVolume() {
    // In the order of Index, since the loop pairs key i with channel i.
    const char* const keys[kChannels] = {"VolBGM", "VolENV", "VolSE", "VolVO", "VolSYS"};
    for (int i = 0; i < kChannels; ++i) Channel(i).SetVolume(sound_host().GetConfig(keys[i]), 0);
}

void SoundState::PlayMusic(const char* name, bool loop, int volume) {
    if (sound_host().InRestore() || !name || !*name) return;
    try {
        SoundState& channel = Channel(bgm);
        channel.Sound::Reset();
        LoadSoundResource(channel, "sound/bgm", name);
        channel.SetVolume(volume, 0);
        channel.SetVolume2(100, 0);
        channel.SetPan(0, 0);
        channel.Play(channel, loop);
    } catch (const std::exception&) {
        // Already logged by its raiser.
    }
}

void SoundState::StopMusic() { Channel(bgm).Stop(); }

void SoundState::VolumeMusic(int volume) { Channel(bgm).SetVolume(volume, 0); }

void SoundState::Save(stream_out& out) {
    for (int i = 0; i < kSavedChannels; ++i) {
        const SoundState& channel = Channel(i);
        write_string(out, channel.name);
        save_write_u32(out, uint32_t(channel.expression));
        // Signed values travel as their bit pattern: a pan of -50 is written as 0xFFFFFFCE, and
        // Parse casts it back to -50.
        save_write_u32(out, uint32_t(channel.pan));
    }
}

SoundState::Saved SoundState::Parse(stream_in& in) {
    Saved saved;
    for (Saved::Record& record : saved.records) {
        record.name = save_read_name(in);
        record.expression = int32_t(save_read_u32(in));
        record.pan = int32_t(save_read_u32(in));
    }
    return saved;
}

void SoundState::Commit(const Saved& saved) {
    StopAll();
    for (int i = 0; i < kSavedChannels; ++i) {
        SoundState& channel = Channel(i);
        const Saved::Record& record = saved.records[i];
        channel.name = record.name;
        channel.expression = record.expression;
        channel.pan = record.pan;
        // The ports are stopped: these are the values the restarts begin from.
        channel.SetVolume2(record.expression, 0);
        channel.SetPan(record.pan, 0);
    }
    // A second pass, so that all four channels hold their saved values even if a restart raises.
    for (int i = bgm; i <= env; ++i)
        if (!saved.records[i].name.empty())
            play_channel(Channel(i), kLoopFolders[i], saved.records[i].name, true);
}

void SoundState::Load(stream_in& in) { Commit(Parse(in)); }

void exit_sound_commands() {
    remove_sound_section_hooks();
    for (SoundState& channel : channels()) channel.Clear();
}
