// Points the script language's file access (the io and system libraries and the C file
// primitives) at the engine's path mapping, so that script paths use "\" or "/", the "G:"
// game root and the case fallback like every other engine path. Called once at start-up.
#pragma once

void use_engine_paths_for_scripts();
