/*
 * Opens a resource through the host and, when found, loads it into the Sound.
 */
#include "sound/sound_resource.h"

#include "sound/sound_host.h"

void LoadSoundResource(Sound& sound, const std::string& folder, const std::string& name) {
    pack_in stream;
    if (!sound_host().OpenResource(stream, folder, name)) return;
    sound.Load(stream);
}
