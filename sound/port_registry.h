// The process's ports, walked by the sound thread. Changed only under the sound lock; never
// destroyed, as ports owned by statics may still go after every finaliser of this unit.
#pragma once
#include <set>

#include "sound/sound_port.h"

std::set<SoundPort::Port*>& port_registry();
// False after SoundPort::Shutdown until the next init_sound_system.
bool& port_registry_alive();
