/*
 * Copies bytes between the caller and the vector at one position that reads and writes share.
 */
#include "base/buffer_io.h"

#include <cstring>

uint32_t buffer_io::read(void* buffer, uint32_t count) {
    uint32_t n = std::min(count, remaining());
    if (n) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

uint32_t buffer_io::write(const void* buffer, uint32_t count) {
    size_t end = size_t(position_) + count;
    // Writing inside the existing bytes overwrites them; the vector grows only when the end is
    // passed.
    if (end > bytes_.size()) bytes_.resize(end);
    if (count) std::memcpy(bytes_.data() + position_, buffer, count);
    position_ = uint32_t(end);
    return count;
}
