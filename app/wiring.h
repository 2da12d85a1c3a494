// What the lower subsystems need from the game core, handed to them before their units start:
// the script embedding's host (the "system" text files through the game's resources, whether a
// state change is under way, the Script API's bindings) and the sound system's host.
#pragma once

void fill_embedding_host();
// Restore and skip states, access flags, the "Config" settings and the resources ("ogg" as the
// default extension).
void install_game_sound_host();
