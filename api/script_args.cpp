/*
 * Turns stack slots into C++ values, with a fallback in place of an error. Each reader first
 * checks that the slot exists and then lets the VM's getter judge the type.
 */
#include "api/script_args.h"

namespace {

// Reading above the top is not valid, so this guards each getter. Negative indices pass, which
// lets callers read a freshly pushed value at -1.
bool present(HSQUIRRELVM v, SQInteger index) { return index <= sq_gettop(v); }

}  // namespace

int int_arg(HSQUIRRELVM v, SQInteger index, int fallback) {
    SQInteger value = 0;
    if (!present(v, index) || SQ_FAILED(sq_getinteger(v, index, &value))) return fallback;
    return value;
}

std::string string_arg(HSQUIRRELVM v, SQInteger index, const char* fallback) {
    const SQChar* text = nullptr;
    if (!present(v, index) || SQ_FAILED(sq_getstring(v, index, &text))) return fallback;
    // The length comes from the VM, so NUL bytes inside the string survive.
    return std::string(text, size_t(sq_getsize(v, index)));
}

bool bool_arg(HSQUIRRELVM v, SQInteger index, bool fallback) {
    SQBool value = SQFalse;
    if (!present(v, index) || SQ_FAILED(sq_getbool(v, index, &value))) return fallback;
    return value != SQFalse;
}

SQInteger push_text(HSQUIRRELVM v, const std::string& text) {
    sq_pushstring(v, text.data(), SQInteger(text.size()));
    return 1;
}

void* tagged_arg(HSQUIRRELVM v, SQInteger index, SQUserPointer tag) {
    SQUserPointer held = nullptr;
    if (!present(v, index) || sq_gettype(v, index) != OT_INSTANCE ||
        SQ_FAILED(sq_getinstanceup(v, index, &held, tag)))
        return nullptr;
    return held;
}
