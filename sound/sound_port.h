// A playback slot: it keeps a volume, an expression volume and a pan for later plays, and plays
// one Sound at a time through a Port that owns the sound's buffer, its own copy of the Sound
// and four faders (volume, expression, pan, ducking). Sounds under 2 MiB of PCM are decoded
// whole at Play; longer ones stream (StreamPort). Every port is in the port registry, which
// the sound thread walks at each tick to apply running fades.
//
// Main thread only. Everything here takes the sound lock, which the sound thread holds for a
// whole tick.
#pragma once
#include "base/smart_ptr.h"
#include "display/x_sound.h"
#include "sound/fader.h"
#include "sound/sound.h"

class SoundPort {
public:
    // PCM bytes from which a sound streams instead of being decoded whole.
    static constexpr int kStreamThreshold = 0x200000;

    class Port {
    public:
        explicit Port(const Sound& sound);
        virtual ~Port();
        Port(const Port&) = delete;
        Port& operator=(const Port&) = delete;

        // Main thread, inside Play: decodes the whole sound into its buffer and plays it.
        virtual void Start(bool loop);
        // The sound thread, every tick: hands running fades to the buffer.
        virtual void Update();
        virtual bool IsPlaying();

        Sound sound;
        XSoundBuf buffer;
        Fader volume{0};
        Fader expression{0};
        Fader pan{0};
        Fader ducking{0};

    protected:
        void ApplyVolume();
        void ApplyPan();
    };

    SoundPort() = default;
    virtual ~SoundPort();
    SoundPort(const SoundPort&) = delete;
    SoundPort& operator=(const SoundPort&) = delete;

    // Raises what opening, decoding or the buffer raise; the port made by then stays, silent.
    void Play(Sound& sound, bool loop);
    void Stop();
    bool IsPlaying();
    // When a port plays, fade it to the value over `ms`; always keep the value for later plays.
    void SetVolume(int percent, int ms);
    void SetVolume2(int percent, int ms);
    void SetPan(int pan, int ms);
    // Half volume at once, or back to full over a second; only while a port exists.
    void Duck(bool on);

    // At exit, after the channels stopped: ports destroyed later leave the registry alone.
    static void Shutdown();

    Port* port() const { return port_.get(); }
    int kept_volume() const { return volume_; }
    int kept_expression() const { return expression_; }
    int kept_pan() const { return pan_; }

protected:
    // Back to the constructed state: nothing plays, default values.
    void ResetPort();

private:
    smart_ptr<Port> port_;
    int volume_ = 100;
    int expression_ = 100;
    int pan_ = 0;
};

// volume x expression x ducking against a full scale of 1,000,000. Each factor is clamped to
// +-1,000,000 first: beyond that the product is already past full scale or silence, and three
// unclamped int32 factors overflow even 64 bits.
int64_t effective_volume(int volume, int expression, int ducking);

// The sound system's start-up and exit, repeatable in one process. The exit stops and joins
// the sound thread; the lock and the registry are never destroyed.
void init_sound_system();
void exit_sound_system();
