/*
 * Builds the recursive mutex on the first call and hands out that same object afterwards.
 */
#include "platform/audio/sound_lock.h"

#include "platform/system/never_destroyed.h"

namespace platform {

std::recursive_mutex& SoundLock() {
    static NeverDestroyed<std::recursive_mutex> lock;
    return lock.get();
}

}  // namespace platform
