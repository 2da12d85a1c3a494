// Page allocator: zero-filled blocks straight from the system, not the heap.
#pragma once
#include <cstddef>

namespace platform {

// A committed, read-write, zero-filled block of `bytes`; null on failure with last_error() set.
void* page_alloc(size_t bytes);
void page_free(void* block, size_t bytes);

}  // namespace platform
