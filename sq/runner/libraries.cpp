#include "sq/runner/libraries.h"

#include <sqstdio.h>
#include <sqstdmath.h>
#include <sqstdstring.h>
#include <sqstdsystem.h>

#include "sq/stdlib/registration.h"

namespace sq {

void register_runner_libraries(HSQUIRRELVM v, bool engine_set) {
    if (!engine_set) {
        sqstd::register_standard_libraries(v);
        return;
    }
    sq_pushroottable(v);
    sqstd_register_stringlib(v);
    sqstd_register_mathlib(v);
    sqstd_register_iolib(v);
    sqstd_register_systemlib(v);
    sq_pop(v, 1);
}

}  // namespace sq
