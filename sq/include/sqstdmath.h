// The math library: the C library's functions on floats, abs on integers, PI, RAND_MAX
// and the original platform's rand/srand sequence.
#ifndef RUVIMA_SQ_SQSTDMATH_H
#define RUVIMA_SQ_SQSTDMATH_H

#include <squirrel.h>

#ifdef __cplusplus
extern "C" {
#endif

SQUIRREL_API SQRESULT sqstd_register_mathlib(HSQUIRRELVM v);

#ifdef __cplusplus
}
#endif

#endif
