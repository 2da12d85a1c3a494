/*
 * Encodes words and decodes words and names one byte at a time, so the layout does not depend on
 * the host's byte order, and turns every short read into the same error.
 */
#include "scenario/save_io.h"

#include "base/error.h"

void save_write_u32(stream_out& out, uint32_t value) {
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                        uint8_t(value >> 24)};
    out.write(bytes, 4);
}

uint32_t save_read_u32(stream_in& in) {
    uint8_t bytes[4];
    if (in.read(bytes, 4) != 4) fail_invalid_save();
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

std::string save_read_name(stream_in& in) {
    uint8_t length = 0;
    if (in.read(&length, 1) != 1) fail_invalid_save();
    std::string name(length, '\0');
    // A zero length byte is a valid, empty name.
    if (length > 0 && in.read(name.data(), length) != length) fail_invalid_save();
    return name;
}

void fail_invalid_save() { throw_error("無効なセーブデータ"); }
