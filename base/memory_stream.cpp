/*
 * Reads stop at the end of the view and return the shorter count.
 */
#include "base/memory_stream.h"

#include <cstring>

uint32_t memory_in::read(void* buffer, uint32_t count) {
    uint32_t n = std::min(count, remaining());
    if (n) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

// The base is built before bytes_ exists, so it starts empty and is pointed at the block after the
// swap.
pack_in_cash::pack_in_cash(Buffer& bytes) : memory_in(nullptr, 0) {
    bytes_.Swap(bytes);
    data_ = bytes_.data();
    size_ = bytes_.size();
}
