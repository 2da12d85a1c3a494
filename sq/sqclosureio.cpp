// Closure serialisation is written by the standard libraries; the core only
// forwards to it, and fails cleanly in a build without them.
#include "sq/sqtexts.h"
#include "sq/sqvm.h"

#ifdef RUVIMA_SQ_CLOSURE_IO
#include "sq/stdlib/closure_io.h"

SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC writef, SQUserPointer up) {
    return sqstd::write_closure(v, writef, up);
}
SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC readf, SQUserPointer up) {
    return sqstd::read_closure(v, readf, up);
}
#else
SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC, SQUserPointer) {
    return sq_throwerror(v, TXT_NO_CLOSURE_SERIALIZER);
}
SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC, SQUserPointer) {
    return sq_throwerror(v, TXT_NO_CLOSURE_SERIALIZER);
}
#endif
