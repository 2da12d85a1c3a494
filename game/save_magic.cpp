/*
 * Writes and checks the magic through one shared constant, so both directions agree.
 */
#include "game/save_magic.h"

#include "scenario/save_io.h"

namespace {
constexpr uint32_t kSaveMagic = 0x49565552;  // "RUVI" read little-endian
}

void WriteSaveMagic(stream_out& out) { save_write_u32(out, kSaveMagic); }

void CheckSaveMagic(stream_in& in) {
    if (save_read_u32(in) != kSaveMagic) fail_invalid_save();
}
