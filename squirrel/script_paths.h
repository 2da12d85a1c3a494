// Points the script language's file access (the io and system libraries and the C file
// primitives) at the engine's path mapping, so that script paths use "\" or "/", the "G:"
// game root and the case fallback like every other engine path, and makes a script's rewrite
// of an existing file replace it whole when the file is closed. Called at start-up; calling
// it again changes nothing.
#pragma once

void use_engine_paths_for_scripts();
