/*
 * Copies variables to and from a stream as one block; a short transfer either way ends in
 * fail_invalid_save.
 */
#include "game/variable_block.h"

#include <bit>

#include "scenario/save_io.h"

// The words are moved as raw memory.
static_assert(std::endian::native == std::endian::little);

void write_variable_block(stream_out& out, const int32_t* first, uint32_t count) {
    uint32_t bytes = count * uint32_t(sizeof *first);
    if (out.write(first, bytes) != bytes) fail_invalid_save();
}

void read_variable_block(stream_in& in, int32_t* first, uint32_t count) {
    uint32_t bytes = count * uint32_t(sizeof *first);
    // The length is checked first, so a stream already too short leaves the destination untouched.
    if (in.remaining() < bytes || in.read(first, bytes) != bytes) fail_invalid_save();
}
