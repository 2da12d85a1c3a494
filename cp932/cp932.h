// Code page 932 (the Shift-JIS of the game data): character stepping and comparison.
// A character is one byte, or a lead byte and the trail byte after it; trail bytes may equal
// ASCII punctuation such as "\" (0x5C), so every search here steps by character.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Case-insensitive equality by character: only single-byte A-Z and a-z fold; a lead byte and
// its trail compare exactly (a trail byte in the range of ASCII letters is not a letter).
bool string_iequal(std::string_view a, std::string_view b);
