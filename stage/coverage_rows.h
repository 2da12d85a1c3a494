// The two row steps that turn an 8x 1-bit glyph bitmap into 8-bit coverage.
#pragma once
#include <cstddef>
#include <cstdint>

// One output row from the eight bitmap rows starting at `rows` (`pitch` bytes apart, most
// significant bit leftmost): out[x] := min(255, 4 × the set bits of byte x of the eight rows).
// Works 8 columns at a time, so up to 7 bytes past column `width` of every row are read.
void reduce_coverage_row(const uint8_t* rows, size_t pitch, size_t width, uint8_t* out);

// Bold: out[x] := min(255, in[x] plus the min(spread, 8) values to its left) for x from 0 to
// width + spread − 1, the values outside the input counting as 0.
void spread_coverage_row(const uint8_t* in, size_t width, size_t spread, uint8_t* out);
