// Helpers for readable failure output of CP932 bytes.
#pragma once
#include <gmock/gmock.h>

#include <string>
#include <string_view>

namespace test {

// CP932 bytes as UTF-8 for failure messages; bytes that do not convert show as \xNN.
std::string cp932_to_utf8(std::string_view bytes);

// "95 5C 5C 83" style dump.
std::string hex_dump(std::string_view bytes);

// Bytes from a hex text such as "95 5c 5c" (blanks ignored).
std::string from_hex(std::string_view hex);

// Matches a byte string exactly and prints both sides as hex on failure.
MATCHER_P(BytesAre, expected, "bytes are " + hex_dump(std::string_view(expected))) {
    std::string_view actual(arg);
    if (actual == std::string_view(expected)) return true;
    *result_listener << "which are " << hex_dump(actual);
    return false;
}

}  // namespace test
