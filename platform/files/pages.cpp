#include "platform/files/pages.h"

#include <sys/mman.h>

namespace platform {

void* page_alloc(size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void page_free(void* block, size_t bytes) {
    if (block) munmap(block, bytes);
}

}  // namespace platform
