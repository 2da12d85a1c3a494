/*
 * Manages one block of pages whose pointer, size and capacity change together. Create frees the
 * old block first and sets the fields only once the new one is there, so a raise leaves the buffer
 * empty.
 */
#include "base/buffer.h"

#include <utility>

#include "base/error.h"
#include "platform/files/pages.h"
#include "platform/system/system_error.h"

namespace {
constexpr uint32_t out_of_memory = 12;  // ENOMEM
}

Buffer::Buffer(uint32_t size) {
    if (size) Create(size);
}

Buffer::~Buffer() { Free(); }

void Buffer::Create(uint32_t size) {
    Free();
    if (size == 0) return;
    // In 64 bits: near 4 GiB the rounding would wrap to 0 in 32.
    uint64_t capacity = (uint64_t(size) + 63) & ~uint64_t(63);
    if (capacity > UINT32_MAX) throw_windows_error("Buffer::Create", 1, out_of_memory);
    void* block = platform::page_alloc(size_t(capacity));
    if (!block) throw_windows_error("Buffer::Create", 1, platform::last_error());
    data_ = static_cast<uint8_t*>(block);
    size_ = size;
    capacity_ = uint32_t(capacity);
}

void Buffer::Free() {
    // The pages are given back with the rounded capacity they were allocated with, not the size:
    // 128 for a buffer of 100 bytes.
    if (data_) platform::page_free(data_, capacity_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void Buffer::Swap(Buffer& other) {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}
