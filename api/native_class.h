// Pieces shared by the script classes: making a class from a table of native methods, and
// giving an instance a fresh native object.
#pragma once
#include <squirrel.h>

#include <initializer_list>
#include <memory>

#include "squirrel/veltra.h"

struct NativeMethod {
    const char* name;
    SQFUNCTION function;
    const char* mask;
    SQInteger params;
};

// Pushes a new class holding the methods, then "constructor" without a parameter check;
// returns its stack index, 0 (nothing pushed) when the class cannot be made.
SQInteger push_native_class(Veltra& vm, std::initializer_list<NativeMethod> methods,
                            SQFUNCTION constructor);

// A class bound by hand: made as above, then tagged and bound under `name` in the root table;
// the stack is as it was afterwards.
void bind_native_class(HSQUIRRELVM v, const char* name, SQUserPointer tag,
                       std::initializer_list<NativeMethod> methods, SQFUNCTION constructor);

// Calls root.<class_name>() and leaves the new instance on top; false when the lookup or the
// call fails (logged as "Veltra::Find" or "Veltra::Call").
bool push_new_instance(Veltra& vm, const char* class_name);

// Gives the instance at stack index 1 a new T with the release hook, then destroys the T it
// held before. Null, with nothing changed, when index 1 is no instance of a class tagged
// `tag` (or derived from one): only such instances may hold a T.
template <class T>
T* attach_new(HSQUIRRELVM v, SQUserPointer tag, SQRELEASEHOOK release) {
    SQUserPointer held = nullptr;
    if (sq_gettype(v, 1) != OT_INSTANCE || SQ_FAILED(sq_getinstanceup(v, 1, &held, tag)))
        return nullptr;
    auto fresh = std::make_unique<T>();
    T* object = fresh.get();
    sq_setinstanceup(v, 1, fresh.release());
    sq_setreleasehook(v, 1, release);
    delete static_cast<T*>(held);
    return object;
}
