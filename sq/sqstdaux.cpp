// Error reports written through the VM's print function.
#include <sqstdaux.h>

#include <algorithm>
#include <string>

#include "sq/sqvm.h"

namespace sq {

namespace {

// The text is passed as an argument to "%s", so percent signs in script strings aren't read as
// format directives. Without a print function the report is silently dropped.
void out(HSQUIRRELVM v, const std::string& text) {
    if (SQPRINTFUNCTION pf = sq_getprintfunc(v)) pf(v, "%s", text.c_str());
}

// Containers show only their kind, which keeps a report short and makes cyclic data harmless.
// Strings are quoted, so the text "true" differs from the bool.
std::string local_value_text(const SQObject& o) {
    switch (o._type) {
        case OT_NULL:
            return "NULL";
        case OT_FLOAT:
        case OT_INTEGER:
            return message_text(o);
        case OT_BOOL:
            return o._unVal.nInteger ? "true" : "false";
        case OT_STRING:
            return "\"" + str_of(o)->text + "\"";
        case OT_TABLE:
            return "TABLE";
        case OT_ARRAY:
            return "ARRAY";
        case OT_CLOSURE:
            return "CLOSURE";
        case OT_NATIVECLOSURE:
            return "NATIVECLOSURE";
        case OT_GENERATOR:
            return "GENERATOR";
        case OT_USERPOINTER:
            return "USERPOINTER";
        case OT_USERDATA:
            return "USERDATA";
        case OT_THREAD:
            return "THREAD";
        case OT_CLASS:
            return "CLASS";
        case OT_INSTANCE:
            return "INSTANCE";
        case OT_WEAKREF:
            return "WEAKREF";
        default:
            return "?";
    }
}

// Slot 1 holds "this" and slot 2 the thrown value, hence the check for two. A value that isn't a
// string is reported as "unknown". Returning 0 means no result is pushed.
SQInteger runtime_error_handler(HSQUIRRELVM v) {
    if (sq_gettop(v) >= 2) {
        HSQOBJECT e;
        sq_getstackobj(v, 2, &e);
        std::string text = e._type == OT_STRING ? str_of(e)->text : "unknown";
        out(v, "\nAN ERROR HAS OCCURED [" + text + "]\n");
        sqstd_printcallstack(v);
    }
    return 0;
}

void compiler_error_handler(HSQUIRRELVM v, const SQChar* desc, const SQChar* source, SQInteger line,
                            SQInteger column) {
    out(v, std::string(source) + " line = (" + std::to_string(line) + ") column = (" +
               std::to_string(column) + ") : error " + desc + "\n");
}

}  // namespace
}  // namespace sq

using namespace sq;

void sqstd_printcallstack(HSQUIRRELVM v) {
    out(v, "\nCALLSTACK\n");
    SQStackInfos si;
    // Level 0 is the running function, which is the handler itself when called from there, so the
    // list starts at 1.
    for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); ++level)
        out(v, std::string("*FUNCTION [") + si.funcname + "()] " + si.source + " line [" +
                   std::to_string(si.line) + "]\n");
    out(v, "\nLOCALS\n");
    // the locals of the frames nearest the report only; natives have none
    constexpr SQUnsignedInteger levels_with_locals = 10;
    for (SQUnsignedInteger level = 0;
         level < std::min<SQUnsignedInteger>(v->frames.size(), levels_with_locals); ++level) {
        for (SQUnsignedInteger seq = 0;; ++seq) {
            const SQChar* name = sq_getlocal(v, level, seq);
            if (!name) break;
            HSQOBJECT o;
            sq_getstackobj(v, -1, &o);
            out(v, std::string("[") + name + "] " + local_value_text(o) + "\n");
            // sq_getlocal pushes the value when it finds a name, so each round must pop it to keep
            // the stack level.
            sq_pop(v, 1);
        }
    }
}

// The new closure is on top of the stack while it gets its name, and sq_seterrorhandler pops it,
// leaving the caller's stack as it was.
void sqstd_seterrorhandlers(HSQUIRRELVM v) {
    sq_setcompilererrorhandler(v, compiler_error_handler);
    sq_newclosure(v, runtime_error_handler, 0);
    sq_setnativeclosurename(v, -1, "errorhandler");
    sq_seterrorhandler(v);
}
