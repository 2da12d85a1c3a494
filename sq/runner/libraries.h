// The libraries the runner offers to scripts beyond the base library.
#pragma once

#include <squirrel.h>

void register_runner_libraries(HSQUIRRELVM v);
