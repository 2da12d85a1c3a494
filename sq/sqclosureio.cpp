// The C API's closure serialisation entry points; the format lives with the
// standard libraries.
#include "sq/stdlib/closure_io.h"

SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC writef, SQUserPointer up) {
    return sqstd::write_closure(v, writef, up);
}
SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC readf, SQUserPointer up) {
    return sqstd::read_closure(v, readf, up);
}
