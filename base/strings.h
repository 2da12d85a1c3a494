// Text helpers on CP932 strings: formatting, trimming, splitting and the conversions to UTF-16
// and to character codes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

// printf into a string of exactly the formatted length; no length limit.
std::string string_format(const char* format, ...) RUVIMA_PRINTF(1, 2);

// The text without leading and trailing space, tab, LF, VT, FF and CR (bytes from 0x80 up are
// never white space).
std::string string_trim(const std::string& text);

// Finds the first byte of `text` that is in `delimiters` (a byte search: delimiters must stay
// below 0x40, where no trail byte lies). Found: returns the trimmed part before it and leaves
// the trimmed rest in `text`. Not found: returns `text` untrimmed and leaves it empty.
std::string string_split_first(std::string& text, std::string_view delimiters);

// string_split_first repeated on a copy until it is empty.
std::vector<std::string> string_split(const std::string& text, std::string_view delimiters);

// Lines split at LF as a line reader sees them (a last line without LF counts, a final LF adds
// no empty line), each trimmed, empty lines kept.
std::vector<std::string> string_split_lines(const std::string& text);

// CP932 to UTF-16 and back; what does not convert becomes U+30FB or "?", never cutting the
// text short.
std::u16string string_to_wide(const std::string& text);
std::string string_from_wide(const std::u16string& text);

// atol that cannot wrap: leading white space, an optional sign, then the decimal digits up to
// the first other byte, saturated at the int32 limits; 0 when no digit follows.
int32_t atol32(const char* text);

// One code per character: lead * 256 + trail for a double-byte character (a lead byte at the
// very end takes a trail of 0), else the byte value.
std::vector<uint16_t> string_to_char_codes(const std::string& text);
