// Code page 932 (the Shift-JIS of the game data): character stepping and conversion.
// A character is one byte, or a lead byte and the trail byte after it; trail bytes may equal
// ASCII punctuation such as "\" (0x5C), so every search here steps by character.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// 0x81-0x9F and 0xE0-0xFC begin a two-byte character.
bool cp932_is_lead(uint8_t byte);

// The start of the character before `position`, found by stepping forward from `start`
// (the only safe direction: a trail byte looks like a lead or a single byte). Returns `start`
// when `position` is `start`.
const char* cp932_prev(const char* start, const char* position);

// strchr by character: the first character equal to `c` in the NUL-terminated `text`, or
// nullptr. A trail byte never matches; `c` == '\0' finds the terminator.
const char* cp932_find(const char* text, char c);

// strcspn by character: the byte length of the leading part of `text` that holds no byte of
// `set` at a character start. Trail bytes never match.
size_t cp932_span(const char* text, const char* set);

// Exact conversions through iconv "CP932"; false (and `out` unspecified) when any part does
// not convert. "SHIFT_JIS" is never used: glibc's maps 0x5C and 0x7E to yen and overline.
// UTF-8 to CP932 also refuses text that would not convert back to itself (U+00A5 would
// become "\"), so a name on disk and its engine form always name the same file.
bool cp932_to_utf8(std::string_view cp932, std::string& utf8);
bool utf8_to_cp932(std::string_view utf8, std::string& cp932);

// Conversions that never stop: a character that does not convert becomes U+30FB (to UTF-16)
// or "?" (to CP932). UTF-16 is in native byte order.
std::u16string cp932_to_utf16_replacing(std::string_view cp932);
std::string utf16_to_cp932_replacing(std::u16string_view utf16);

}  // namespace platform
