// Pictures as the headless back end records them: a CRC-32 of the presented bytes and PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::headless {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;  // width * 4 bytes a row, no padding
};

// Copies rows `pitch` bytes apart into a tight frame.
Frame copy_frame(const void* bgra, int width, int height, int pitch);

// zlib's CRC-32 over every byte of every pixel, alpha included.
uint32_t frame_crc(const Frame& frame);

// An RGBA PNG keeping the alpha byte as presented. False when the file cannot be written.
bool write_png(const std::string& path, const Frame& frame);

}  // namespace platform::headless
