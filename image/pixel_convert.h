// Small pixel and byte-order helpers shared by the image readers.
#pragma once
#include <cstdint>

// n pixels B, G, R become B, G, R, 255 in the same byte order; n <= 0 does nothing. Exactly n
// output pixels are written, so a row conversion never spills into the next row.
void bgr_to_bgra(uint8_t* out, const uint8_t* in, int n);

// Stores value (0xAARRGGBB, little-endian in memory) into n pixels; n <= 0 does nothing.
void fill_pixels(uint8_t* out, uint32_t value, int n);

// Big-endian file fields to host order.
constexpr uint16_t swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
constexpr uint32_t swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
