/*
 * Registers the script libraries in the root table, which is pushed first and popped last; the
 * single pop relies on each register call leaving the stack height unchanged.
 */
#include "sq/runner/libraries.h"

#include <sqstdblob.h>
#include <sqstdio.h>
#include <sqstdmath.h>
#include <sqstdstring.h>
#include <sqstdsystem.h>

void register_runner_libraries(HSQUIRRELVM v, bool engine_set) {
    sq_pushroottable(v);
    if (engine_set) {
        sqstd_register_stringlib(v);
        sqstd_register_mathlib(v);
        sqstd_register_iolib(v);
        sqstd_register_systemlib(v);
    } else {
        sqstd_register_bloblib(v);
        sqstd_register_iolib(v);
        sqstd_register_systemlib(v);
        sqstd_register_mathlib(v);
        sqstd_register_stringlib(v);
    }
    sq_pop(v, 1);
}
