// Script closures as byte streams: a fixed outer frame, then the prototype tree in this
// project's own versioned encoding with a CRC-32. Writing refuses, before the callback
// sees a byte, anything that could not come back whole; reading verifies every prototype
// before a closure is made, so a foreign or damaged stream is an error, never run.
#pragma once
#include <squirrel.h>

namespace sqstd {

// The closure on top of the stack (left there). Failure: SQ_ERROR with the last error set.
SQRESULT write_closure(HSQUIRRELVM v, SQWRITEFUNC writef, SQUserPointer up);
// Pushes the closure read; on failure pushes nothing and the last error starts with
// "invalid stream" (or is the callback's "io error").
SQRESULT read_closure(HSQUIRRELVM v, SQREADFUNC readf, SQUserPointer up);

inline constexpr uint32_t closure_payload_limit = 64u << 20;

}  // namespace sqstd
