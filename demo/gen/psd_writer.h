// Writes layered pictures as PSD version 1: RGB, 8 bits per channel, every layer with its
// R, G, B and transparency channels, a Pascal name and a "luni" Unicode name, and the merged
// image. Channels are PackBits-compressed row by row; flat art shrinks to a fraction.
#pragma once
#include <string>
#include <vector>

#include "image/image.h"

namespace mkdemo {

struct psd_layer {
    std::string name;  // ASCII: the Pascal name and the "luni" name say the same
    Image pixels;      // 4-byte, cropped to the layer's rectangle
    int left = 0;
    int top = 0;
};

// PackBits of one row: runs of 3 to 128 equal bytes as (1 - n, byte), the rest as literal
// groups of up to 128 bytes (n - 1, bytes).
std::string pack_bits(const uint8_t* row, int length);

// The whole file; `merged` (canvas size, 4-byte) becomes the merged image, its alpha dropped.
std::string write_psd(const Image& merged, const std::vector<psd_layer>& layers);

}  // namespace mkdemo
