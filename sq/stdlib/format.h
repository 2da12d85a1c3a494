// printf-style formatting of script values, parsed here so that a script's format text
// never reaches the C library as a format.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sqstd {

struct format_arg {
    enum class kind { integer, real, string, other };
    kind type = kind::other;
    int32_t integer = 0;
    float real = 0;
    std::string_view text;
};

// Appends the formatted text to `out`. Returns nullptr, or the script error's message.
const char* format_values(std::string& out, std::string_view format,
                          std::span<const format_arg> args);

// A float as C's truncating conversion on the original 32-bit platform: values that do not
// fit (and NaN) give INT32_MIN instead of undefined behaviour.
int32_t truncate_to_int32(double value);

}  // namespace sqstd
