// The steps from a placed glyph to a drawable sprite.
#pragma once
#include <cstdint>
#include <vector>

#include "image/image.h"
#include "stage/glyph.h"

// dst := a 4-byte image of the coverage's size, B, G, R from the colour and alpha from the
// coverage (not premultiplied). A coverage without a store leaves dst as it is.
void tint_coverage(Image& dst, const Image& coverage, int colour);

// dst := the outline mask of a w × h coverage, (w + 2) × (h + 2): each pixel the saturated
// sum of itself and its four neighbours in the coverage padded by one zero pixel.
void dilate_coverage(Image& dst, const Image& coverage);

// Alpha on, and the offset from the glyph's pen position and origin. Vertical text runs down
// the screen and its lines stand further to the left.
void place_glyph_sprite(Sprite& dst, const Glyph& glyph, bool vertical);

// Draws what tint_coverage(coverage, colour) would give, placed at (x, y), as Image::Draw of an
// alpha sprite at full opacity does, without making the sprite: `row` is scratch for one row.
void draw_tinted_coverage(Image& target, int64_t x, int64_t y, const Image& coverage, int colour,
                          std::vector<uint32_t>& row);
