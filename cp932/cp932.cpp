/*
 * Walks CP932 text from a character start, taking a lead and its trail together so that a trail
 * byte is never tested as a character. The walks share cp932_is_lead and treat a lead with no byte
 * after it as a single byte. That keeps them from stepping past the end.
 */
#include "cp932/cp932.h"

#include <cstring>

namespace {

uint8_t ascii_lower(uint8_t byte) { return byte >= 'A' && byte <= 'Z' ? uint8_t(byte + 32) : byte; }

}  // namespace

bool cp932_is_lead(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

const char* cp932_prev(const char* start, const char* position) {
    const char* previous = start;
    const char* p = start;
    while (p < position) {
        previous = p;
        // Bytes 82 A0 41 with position at start + 3 step from 0 to 2 to 3, so the result is start
        // + 2.
        p += (cp932_is_lead(uint8_t(*p)) && p + 1 < position) ? 2 : 1;
    }
    return previous;
}

const char* cp932_find(const char* text, char c) {
    for (const char* p = text;; ++p) {
        if (*p == c) return p;
        if (*p == '\0') return nullptr;
        if (cp932_is_lead(uint8_t(*p)) && p[1] != '\0') ++p;
    }
}

size_t cp932_span(const char* text, const char* set) {
    const char* p = text;
    while (*p != '\0') {
        if (std::strchr(set, *p)) break;
        p += (cp932_is_lead(uint8_t(*p)) && p[1] != '\0') ? 2 : 1;
    }
    return size_t(p - text);
}

bool string_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const uint8_t x = uint8_t(a[i]), y = uint8_t(b[i]);
        if (cp932_is_lead(x) && i + 1 < a.size()) {
            // A two-byte character compares exactly, its trail byte included.
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (ascii_lower(x) != ascii_lower(y)) return false;
    }
    return true;
}
