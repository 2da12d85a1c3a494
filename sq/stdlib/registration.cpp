/*
 * Puts native functions and classes into Squirrel tables through the VM stack, and hands out the
 * tags that tell instance kinds apart. register_class fills a new class through register_functions
 * and stores it both in the registry, where push_registered_class looks it up, and in the caller's
 * table.
 */
#include "sq/stdlib/registration.h"

#include <sqstdblob.h>
#include <sqstdio.h>
#include <sqstdmath.h>
#include <sqstdstring.h>
#include <sqstdsystem.h>

namespace sqstd {

void register_functions(HSQUIRRELVM v, SQInteger target, std::span<const SQRegFunction> functions) {
    // Made absolute first, because the name and closure pushed in the loop would shift a relative
    // index: with a top of 5, -1 becomes 5 - 1 + 1 = 5.
    if (target < 0) target = sq_gettop(v) + target + 1;
    for (const SQRegFunction& f : functions) {
        sq_pushstring(v, f.name, -1);
        sq_newclosure(v, f.f, 0);
        if (f.nparamscheck != 0 || f.typemask) sq_setparamscheck(v, f.nparamscheck, f.typemask);
        sq_setnativeclosurename(v, -1, f.name);
        sq_newslot(v, target, SQFalse);
    }
}

SQRESULT register_class(HSQUIRRELVM v, const SQChar* name, SQUserPointer typetag,
                        const SQChar* registry_key, std::span<const SQRegFunction> methods) {
    SQInteger table = sq_gettop(v);
    sq_pushstring(v, name, -1);
    if (SQ_FAILED(sq_newclass(v, SQFalse))) {
        sq_settop(v, table);
        return SQ_ERROR;
    }
    SQInteger cls = sq_gettop(v);
    sq_settypetag(v, cls, typetag);
    register_functions(v, cls, methods);
    sq_pushregistrytable(v);
    sq_pushstring(v, registry_key, -1);
    sq_push(v, cls);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    // The name pushed at the start still lies under the class, so once the registry is popped
    // these two are the key and value.
    SQRESULT r = sq_newslot(v, table, SQFalse);
    sq_settop(v, table);
    return r;
}

bool push_registered_class(HSQUIRRELVM v, const SQChar* registry_key) {
    sq_pushregistrytable(v);
    sq_pushstring(v, registry_key, -1);
    if (SQ_FAILED(sq_rawget(v, -2)) || sq_gettype(v, -1) != OT_CLASS) {
        sq_pop(v, 1);
        return false;
    }
    // Takes the registry out from under the class, so the caller finds one new value.
    sq_remove(v, -2);
    return true;
}

void register_standard_libraries(HSQUIRRELVM v) {
    sq_pushroottable(v);
    sqstd_register_bloblib(v);
    sqstd_register_iolib(v);
    sqstd_register_systemlib(v);
    sqstd_register_mathlib(v);
    sqstd_register_stringlib(v);
    sq_pop(v, 1);
}

void register_engine_libraries(HSQUIRRELVM v) {
    sq_pushroottable(v);
    sqstd_register_stringlib(v);
    sqstd_register_mathlib(v);
    sqstd_register_iolib(v);
    sqstd_register_systemlib(v);
    sq_pop(v, 1);
}

namespace {
// Only the addresses matter: distinct objects give distinct tags.
char file_tag, blob_tag, regexp_tag;
}
SQUserPointer file_type_tag() { return &file_tag; }
SQUserPointer blob_type_tag() { return &blob_tag; }
SQUserPointer regexp_type_tag() { return &regexp_tag; }

}  // namespace sqstd
