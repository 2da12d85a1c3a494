// GDI glyph codes (a byte, or lead * 256 + trail) to Unicode through the project's CP932.
#pragma once
#include <cstdint>

namespace platform {

// 0 for a code that is no CP932 character.
uint32_t glyph_code_to_unicode(uint32_t code);

}  // namespace platform
