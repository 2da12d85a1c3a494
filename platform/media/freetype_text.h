// Glyphs through FreeType, fontconfig and HarfBuzz: the text back end both systems use.
#pragma once

#include "platform/text/gdi.h"

namespace platform {

TextBackend& freetype_text();

}  // namespace platform
