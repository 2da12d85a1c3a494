#include "sq/runner/libraries.h"

// Each standard library adds its registration call here once it exists; the
// runner needs nothing else to offer it to scripts.
void register_runner_libraries(HSQUIRRELVM v) { (void)v; }
