// Appends big-endian numbers and raw bytes to a byte string: the layout of the PSD and MNG
// files the generator writes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mkdemo {

class big_endian {
public:
    big_endian& u8(unsigned v) {
        bytes_.push_back(char(v & 0xFF));
        return *this;
    }
    big_endian& u16(unsigned v) { return u8(v >> 8).u8(v); }
    big_endian& u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    big_endian& raw(std::string_view text) {
        bytes_ += text;
        return *this;
    }
    // Overwrites four bytes at `at` with v (a length known only after its section).
    void patch32(size_t at, uint32_t v);
    size_t size() const { return bytes_.size(); }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

inline void big_endian::patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + size_t(i)] = char(v >> (24 - 8 * i) & 0xFF);
}

}  // namespace mkdemo
