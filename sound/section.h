// The sound lock: the platform's one recursive lock, the same one every XSoundBuf call takes,
// so a port's buffer calls re-enter it. Nothing here makes or destroys a mutex.
#pragma once
#include <mutex>

#include "platform/audio/sound_lock.h"

class Section {
public:
    static std::recursive_mutex& Get() { return platform::SoundLock(); }

    class Lock {
    public:
        Lock() : guard_(Get()) {}
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::lock_guard<std::recursive_mutex> guard_;
    };
};
