// Reading the arguments of a native call (stack index 2 is the first): one that is absent or
// of another type gives the caller's default, so the readers never fail. Also pushing a text.
#pragma once
#include <squirrel.h>

#include <string>

// An integer, or a float truncated toward zero.
int int_arg(HSQUIRRELVM v, SQInteger index, int fallback);
// Strings only.
std::string string_arg(HSQUIRRELVM v, SQInteger index, const char* fallback = "");
// Bools only.
bool bool_arg(HSQUIRRELVM v, SQInteger index, bool fallback);
// The user pointer of an instance whose class (or a base class) carries the tag; null for any
// other value.
void* tagged_arg(HSQUIRRELVM v, SQInteger index, SQUserPointer tag);

template <class T>
T* instance_arg(HSQUIRRELVM v, SQInteger index, SQUserPointer tag) {
    return static_cast<T*>(tagged_arg(v, index, tag));
}

// Pushes the whole text, NUL bytes included; returns 1, a native's count of pushed results.
SQInteger push_text(HSQUIRRELVM v, const std::string& text);
