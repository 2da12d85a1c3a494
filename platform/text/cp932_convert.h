// Conversions between code page 932 (the engine's text) and the UTF forms the system uses.
#pragma once
#include <string>
#include <string_view>

namespace platform {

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
