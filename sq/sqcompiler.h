// Single-pass compiler from source text to a function prototype.
#pragma once

#include "sq/sqobject.h"

namespace sq {

struct SQVM;

// Compiles a chunk into its main function prototype. On failure returns false
// with the description in desc and the position in line/column.
bool compile_chunk(SQVM* v, SQLEXREADFUNC read, SQUserPointer up, const char* sourcename,
                   ObjPtr& proto, std::string& desc, SQInteger& line, SQInteger& column);

}  // namespace sq
