// Loads a sound file of a resource folder into a Sound through the host's OpenResource.
#pragma once
#include <string>

#include "sound/sound.h"

// Nothing found: the sound stays as it was and nothing is raised.
void LoadSoundResource(Sound& sound, const std::string& folder, const std::string& name);
