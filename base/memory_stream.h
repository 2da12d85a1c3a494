// Read-only streams over memory: a view of bytes owned elsewhere, and the owner of a decoded
// archive entry.
#pragma once
#include "base/buffer.h"
#include "base/stream.h"

class memory_stream : public virtual stream_base {
public:
    uint32_t size() const override { return size_; }
    uint32_t remaining() const override { return position_ < size_ ? size_ - position_ : 0; }
    uint32_t tell() const override { return position_; }
    void seek(uint32_t position) override { position_ = clamp_position(position, size_); }
    void skip(int32_t distance) override { seek(uint32_t(position_ + uint32_t(distance))); }

protected:
    explicit memory_stream(uint32_t size) : size_(size) {}
    uint32_t size_;
    uint32_t position_ = 0;
};

class memory_in : public stream_in, public memory_stream {
public:
    // The memory must outlive the stream.
    memory_in(const void* data, uint32_t size)
        : memory_stream(size), data_(static_cast<const uint8_t*>(data)) {}
    // A copy is a fresh view of the same bytes: position 0, no name.
    memory_in(const memory_in& other)
        : stream_base(), stream_in(), memory_stream(other.size_), data_(other.data_) {}

    uint32_t read(void* buffer, uint32_t count) override;
    const uint8_t* data() const { return data_; }

protected:
    const uint8_t* data_;
};

class pack_in_cash : public memory_in {
public:
    // Takes the bytes over by swapping; the given buffer is left empty. The stream's size is
    // the buffer's requested size, not its rounded capacity.
    explicit pack_in_cash(Buffer& bytes);

private:
    Buffer bytes_;
};
