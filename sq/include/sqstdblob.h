// The blob library: growable byte buffers with the stream methods and byte indexing, and
// the byte-order helpers castf2i, casti2f, swap2, swap4 and swapfloat.
#ifndef RUVIMA_SQ_SQSTDBLOB_H
#define RUVIMA_SQ_SQSTDBLOB_H

#include <squirrel.h>

#ifdef __cplusplus
extern "C" {
#endif

// Pushes a new blob; nullptr (nothing pushed) when the blob library is not registered or
// the size is negative.
SQUIRREL_API SQUserPointer sqstd_createblob(HSQUIRRELVM v, SQInteger size);
SQUIRREL_API SQRESULT sqstd_getblob(HSQUIRRELVM v, SQInteger idx, SQUserPointer* ptr);
SQUIRREL_API SQInteger sqstd_getblobsize(HSQUIRRELVM v, SQInteger idx);

SQUIRREL_API SQRESULT sqstd_register_bloblib(HSQUIRRELVM v);

#ifdef __cplusplus
}
#endif

#endif
