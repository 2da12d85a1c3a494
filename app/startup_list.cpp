#include "app/startup_list.h"

#include <iterator>

#include "app/wiring.h"
#include "game/game_core.h"
#include "sound/sound_port.h"
#include "sound/sound_state.h"
#include "squirrel/squirrel_unit.h"
#include "stage/image_view.h"
#include "stage/layers.h"

namespace {

struct Unit {
    void (*init)();
    void (*exit)();
};

// In start-up order: the script VM holder, then "system"; the image layers; the transitions and
// effects; the sound channels and commands; the game core; the sound system's lock and
// registry. The other units of the order (the sound device statics, "call" and "load", the pack
// key seed, the blend tables) are ready from static set-up and have no entry.
constexpr Unit units[] = {
    {init_sq_holder, exit_sq_holder},
    {init_system_command, exit_system_command},
    {init_layers, exit_layers},
    {init_transitions, exit_transitions},
    {init_sound_commands, exit_sound_commands},
    {init_game_core, exit_game_core},
    {init_sound_system, exit_sound_system},
};

constexpr int unit_count = int(std::size(units));

}  // namespace

StartupList::StartupList() {
    // The script VM and the sound channels reach the game through their hosts from the start.
    fill_embedding_host();
    install_game_sound_host();
    try {
        for (; started_ < unit_count; ++started_) units[started_].init();
    } catch (...) {
        while (started_ > 0) units[--started_].exit();
        throw;
    }
}

StartupList::~StartupList() {
    while (started_ > 0) units[--started_].exit();
}
