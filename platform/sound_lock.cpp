/*
 * Builds the shared lock once, even when threads race to call first.
 */
#include "platform/sound_lock.h"

#include "platform/never_destroyed.h"

namespace platform {

std::recursive_mutex& SoundLock() {
    static NeverDestroyed<std::recursive_mutex> lock;
    return lock.get();
}

}  // namespace platform
