#include "sq/runner/libraries.h"

#include "sq/stdlib/registration.h"

namespace sq {

void register_runner_libraries(HSQUIRRELVM v, bool engine_set) {
    if (engine_set)
        sqstd::register_engine_libraries(v);
    else
        sqstd::register_standard_libraries(v);
}

}  // namespace sq
