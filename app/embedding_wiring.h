// Fills the script embedding's host with what it needs from the game core: the "system" text
// files through the game's resources, and whether a state change is under way. The Script API's
// bindings join here once that subsystem is part of the build.
#pragma once

void fill_embedding_host();
