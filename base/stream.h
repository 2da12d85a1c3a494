// The stream interfaces every byte of input and output goes through. Sizes and positions are
// 32-bit; the name serves error messages.
#pragma once
#include <cstdint>
#include <string>

#include "base/copy_protect.h"

class stream_base : copy_protect____::protect {
public:
    virtual ~stream_base() = default;
    virtual const char* name() const { return name_.c_str(); }
    virtual uint32_t size() const = 0;
    virtual uint32_t remaining() const = 0;
    virtual uint32_t tell() const = 0;
    virtual void seek(uint32_t position) = 0;
    virtual void skip(int32_t distance) = 0;

    void set_name(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

class stream_in : public virtual stream_base {
public:
    // Returns the bytes actually read: fewer at the end of the data.
    virtual uint32_t read(void* buffer, uint32_t count) = 0;
    ~stream_in() override = default;
};

class stream_out : public virtual stream_base {
public:
    virtual uint32_t write(const void* buffer, uint32_t count) = 0;
    ~stream_out() override = default;
};

// Positions clamp to the end of the data: a target past the end, or before the start
// (a negative distance compares as a huge unsigned number), lands on the end.
inline uint32_t clamp_position(uint64_t target, uint32_t size) {
    return target <= size ? uint32_t(target) : size;
}
