/*
 * Stores strings behind a one-byte length, the reader mirroring the writer's order.
 */
#include "base/saved_string.h"

#include <algorithm>

std::string read_string(stream_in& in) {
    // If the read delivers nothing, this stays 0 and the result is empty.
    uint8_t length = 0;
    in.read(&length, 1);
    std::string text(length, '\0');
    if (length) in.read(text.data(), length);
    return text;
}

void write_string(stream_out& out, const std::string& text) {
    uint8_t length = uint8_t(std::min<size_t>(text.size(), 255));
    out.write(&length, 1);
    if (length) out.write(text.data(), length);
}
