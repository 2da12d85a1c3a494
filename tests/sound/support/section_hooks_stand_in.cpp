// The game core's hook registry for programs that link the sound system without the game
// core: they see only what the sound system installs.
#include "game/section_hooks.h"

namespace {

SoundSectionHooks* installed_sound = nullptr;

}  // namespace

void install_sound_hooks(SoundSectionHooks* hooks) { installed_sound = hooks; }

SoundSectionHooks& sound_hooks() { return *installed_sound; }
