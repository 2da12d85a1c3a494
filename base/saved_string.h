// The one string format of all saved data: a length byte (0 to 255), then the bytes.
#pragma once
#include <string>

#include "base/stream.h"

// A cut stream gives the declared length, the missing bytes read as NUL.
std::string read_string(stream_in& in);
// Strings longer than 255 bytes are cut to their first 255.
void write_string(stream_out& out, const std::string& text);
