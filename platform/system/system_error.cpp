/*
 * Turns error numbers into text, through a provider when one is set and strerror_r otherwise. The
 * mutex guards only the provider itself, which is copied out and called unlocked, so a provider
 * may replace itself without deadlock.
 */
#include "platform/system/system_error.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

std::mutex seam_mutex;  // constant-initialised
std::function<std::string(uint32_t)>& text_provider() {
    static std::function<std::string(uint32_t)> provider;
    return provider;
}

// glibc's GNU strerror_r returns the text; the XSI one fills the buffer.
[[maybe_unused]] const char* pick_text(const char* result, const char*) { return result; }
// Overload resolution picks by the return type of strerror_r; here a nonzero result means failure.
[[maybe_unused]] const char* pick_text(int result, const char* buffer) {
    return result == 0 ? buffer : "";
}

}  // namespace

uint32_t last_error() { return uint32_t(errno); }

std::string system_error_text(uint32_t code) {
    std::function<std::string(uint32_t)> provider;
    {
        std::lock_guard lock(seam_mutex);
        provider = text_provider();
    }
    if (provider) return provider(code);
    // Larger codes, such as 0x80004005, do not fit in a positive int.
    if (code > 0x7FFFFFFF) return {};
    char buffer[256] = {};
    const char* text = pick_text(strerror_r(int(code), buffer, sizeof buffer), buffer);
    // Generic text for an unknown number counts as no text.
    if (!text || std::strncmp(text, "Unknown error", 13) == 0) return {};
    return text;
}

void set_system_error_text_provider(std::function<std::string(uint32_t)> provider) {
    std::lock_guard lock(seam_mutex);
    text_provider() = std::move(provider);
}

}  // namespace platform
