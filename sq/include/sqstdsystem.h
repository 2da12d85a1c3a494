// The system library: getenv, system, clock, time, date, remove and rename.
#ifndef RUVIMA_SQ_SQSTDSYSTEM_H
#define RUVIMA_SQ_SQSTDSYSTEM_H

#include <squirrel.h>

#ifdef __cplusplus
extern "C" {
#endif

SQUIRREL_API SQRESULT sqstd_register_systemlib(HSQUIRRELVM v);

#ifdef __cplusplus
}
#endif

#endif
