// Page-allocated byte block; capacity is the size rounded up to 64 bytes, and the bytes past
// the size stay zero (the archive reader decodes whole 8-byte units into them).
#pragma once
#include <cstdint>

#include "base/copy_protect.h"

class Buffer : copy_protect____::protect {
public:
    Buffer() = default;
    explicit Buffer(uint32_t size);
    virtual ~Buffer();

    // Frees the old block; 0 leaves the buffer empty. Raises "windows error: Buffer::Create[..."
    // when the block cannot be had; the buffer is then empty.
    void Create(uint32_t size);
    void Free();
    void Swap(Buffer& other);

    uint8_t* data() const { return data_; }
    uint32_t size() const { return size_; }
    uint32_t capacity() const { return capacity_; }

private:
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};
