/*
 * Turns failed interface queries and null dereferences of com_ptr into the engine's exceptions.
 */
#include "display/com_ptr.h"

#include "base/error.h"

void com_ptr_query_failed(int line, HRESULT result) {
    throw_windows_error("com_ptr<X>::com_ptr", line, uint32_t(result));
}

void com_ptr_null_access() { throw_logical_error("com_ptr<X>::operator ->", 223); }
