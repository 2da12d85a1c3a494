// Little-endian words of the VM's save section, and the one message for any bad section.
#pragma once
#include <cstdint>
#include <string>

#include "base/stream.h"

void save_write_u32(stream_out& out, uint32_t value);
// Raises "無効なセーブデータ" unless all four bytes are there.
uint32_t save_read_u32(stream_in& in);
// A name as its length byte and its bytes; raises "無効なセーブデータ" when any is missing.
std::string save_read_name(stream_in& in);
[[noreturn]] void fail_invalid_save();
