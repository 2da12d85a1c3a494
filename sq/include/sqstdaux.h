// Error reporting helpers: a compile report and a run-time report with the
// call stack and locals, both written through the VM's print function.
#ifndef RUVIMA_SQ_SQSTDAUX_H
#define RUVIMA_SQ_SQSTDAUX_H

#include <squirrel.h>

#ifdef __cplusplus
extern "C" {
#endif

SQUIRREL_API void sqstd_seterrorhandlers(HSQUIRRELVM v);
SQUIRREL_API void sqstd_printcallstack(HSQUIRRELVM v);

#ifdef __cplusplus
}
#endif

#endif
