// The sound device of the game window and the sound buffers the sound system plays through.
// Every XSoundBuf call is a no-op (0 or false) while the buffer has none behind it, so sound
// code keeps running silently when the device is gone or was never opened. All of it takes
// the engine's sound lock, which the sound thread holds while it works on buffers.
#pragma once
#include <cstdint>

#include "display/com_ptr.h"
#include "platform/audio/sound_buffer.h"
#include "platform/win/win.h"

class XSound {
public:
    XSound() = default;
    virtual ~XSound() = default;
    XSound(const XSound&) = delete;
    XSound& operator=(const XSound&) = delete;

    // Opens the back end's device; nothing when one is open. Raises with no device at all; a
    // sound card that cannot be opened only makes the sound silent.
    void Init(HWND window);
    // Takes the device away from every live buffer, then closes it. A later Init opens anew.
    void Term();
};

class XSoundBuf {
public:
    XSoundBuf();
    virtual ~XSoundBuf();
    XSoundBuf(const XSoundBuf&) = delete;
    XSoundBuf& operator=(const XSoundBuf&) = delete;

    // A new 16-bit buffer of `bytes`, replacing any previous one. Raises without a device, and
    // for formats the device refuses (rates outside 100 to 200000 Hz among them).
    void Create(int channels, uint32_t rate, int bytes);
    void Release();
    // From the current position; raises when the buffer refuses.
    void Play(bool loop);
    void Stop();
    bool IsPlaying();
    unsigned GetPosition();
    // `value` of `full` as attenuation in hundredths of a decibel; pan `value` of -range
    // (left only) to +range (right only).
    void SetVolume(int64_t value, int64_t full);
    void SetPan(int64_t value, int64_t range);

    // The buffer's last volume and pan in hundredths of a decibel, and its size in bytes; 0
    // without a buffer.
    int volume();
    int pan();
    unsigned size();

    static int VolumeToCentibels(int64_t value, int64_t full);
    static int PanToCentibels(int64_t value, int64_t range);

    // A region of the buffer locked for writing, for the lifetime of the object: the first
    // part up to the buffer's end, the second from its start.
    class Lock {
    public:
        Lock(XSoundBuf& buffer, unsigned offset, unsigned bytes);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        void* first() const { return first_; }
        void* second() const { return second_; }
        unsigned first_bytes() const { return first_bytes_; }
        unsigned second_bytes() const { return second_bytes_; }

    private:
        // A reference of its own: a Term during the lock leaves an orphan buffer, not a
        // dangling one.
        com_ptr<platform::SoundBuffer> buffer_;
        void* first_ = nullptr;
        void* second_ = nullptr;
        uint32_t first_bytes_ = 0;
        uint32_t second_bytes_ = 0;
    };

private:
    com_ptr<platform::SoundBuffer> buffer_;
};
