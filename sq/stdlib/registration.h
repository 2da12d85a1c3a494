// Shared plumbing of the library registrations: functions into a table or class, classes
// kept in the registry under a private key so that C callers and other libraries find
// them even when a script has replaced the global.
#pragma once
#include <squirrel.h>

#include <span>

namespace sqstd {

// Each function becomes a named native closure with its parameter check, made a slot of
// the table or class at `target` (a negative index counts from the top before the call).
void register_functions(HSQUIRRELVM v, SQInteger target, std::span<const SQRegFunction> functions);

// Creates a class tagged with `typetag`, adds the methods, stores it in the registry under
// `registry_key` and as slot `name` of the table on top of the stack.
SQRESULT register_class(HSQUIRRELVM v, const SQChar* name, SQUserPointer typetag,
                        const SQChar* registry_key, std::span<const SQRegFunction> methods);

// Pushes the class stored under `registry_key`; false (nothing pushed) when it is missing.
bool push_registered_class(HSQUIRRELVM v, const SQChar* registry_key);

// The five standard libraries (blob, io, system, math, string) into the root table.
void register_standard_libraries(HSQUIRRELVM v);
// The engine's set in the engine's order (string, math, io, system) into the root table.
void register_engine_libraries(HSQUIRRELVM v);

// Type tags: the addresses of distinct objects.
SQUserPointer file_type_tag();
SQUserPointer blob_type_tag();
SQUserPointer regexp_type_tag();

inline constexpr const SQChar* file_class_key = "ruvima.std.file";
inline constexpr const SQChar* blob_class_key = "ruvima.std.blob";

}  // namespace sqstd
