// The libraries the runner offers to scripts beyond the base library.
#pragma once

#include <squirrel.h>

namespace sq {

// All five standard libraries (blob, io, system, math, string), or with `engine_set` exactly
// the engine's set and order (string, math, io, system), into the root table.
void register_runner_libraries(HSQUIRRELVM v, bool engine_set);

}  // namespace sq
