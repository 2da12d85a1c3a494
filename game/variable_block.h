// A run of scenario variables as the save data holds them: signed 32-bit little-endian words
// in index order, moved in one read or write.
#pragma once
#include <cstdint>

#include "base/stream.h"

void write_variable_block(stream_out& out, const int32_t* first, uint32_t count);
// Raises "無効なセーブデータ" when the stream ends before `count` words.
void read_variable_block(stream_in& in, int32_t* first, uint32_t count);
