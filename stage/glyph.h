// One rasterised character and where the layout put it. Coverage is a 1-byte-per-pixel mask,
// rows top-down and exactly `width` bytes, 0 empty to 255 full; a blank has no store.
#pragma once
#include "image/image.h"

struct Glyph {
    Image coverage;
    int cell_height = 0;  // the font's tmHeight, final pixels
    int ascent = 0;       // the font's tmAscent
    int advance = 0;      // how far the pen moves after this character
    int origin_x = 0;     // pen to the mask's left column; negative when it overhangs left
    int origin_y = 0;     // baseline up to the mask's top row
    int position_x = 0;   // the pen position the layout gave it
    int position_y = 0;
    int colour = 0;  // 0xRRGGBB
};
