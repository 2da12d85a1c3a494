// The system's own text for an error code, and the calling thread's last error.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The last error of the calling thread (errno).
uint32_t last_error();

// The system's message for a code (strerror_r), or "" when it has none.
std::string system_error_text(uint32_t code);

// Test seam: replaces the message source; empty restores strerror_r.
void set_system_error_text_provider(std::function<std::string(uint32_t)> provider);

}  // namespace platform
