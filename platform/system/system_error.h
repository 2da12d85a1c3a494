// The system's own text for an error code, and the calling thread's last error.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The last error of the calling thread (errno).
uint32_t last_error();

// Marks a code as the program's own (a library's error number passed on), never a system error
// number, as the customer bit of Windows codes does: the system has no text for such codes.
inline constexpr uint32_t kOwnCodeBit = 0x20000000;
inline constexpr uint32_t own_code(uint32_t library_code) {
    return library_code ? kOwnCodeBit | library_code : 0;
}
// True for codes that may be system error numbers: neither own codes nor HRESULT failures.
inline constexpr bool is_system_error_number(uint32_t code) {
    return code <= 0x7FFFFFFF && !(code & kOwnCodeBit);
}

// The system's message for a code (strerror_r), or "" when it has none.
std::string system_error_text(uint32_t code);

// Test seam: replaces the message source; empty restores strerror_r.
void set_system_error_text_provider(std::function<std::string(uint32_t)> provider);

}  // namespace platform
