// Glyphs through FreeType, fontconfig and HarfBuzz: the text back end both systems use.
#pragma once
#include <cstdint>

#include "platform/text/gdi.h"

namespace platform {

TextBackend& freetype_text();

// How many glyphs FreeType has rendered so far (for tests and benchmarks of the glyph path).
uint64_t glyph_renderings();

}  // namespace platform
