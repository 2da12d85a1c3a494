/*
 * Turns a presented BGRA buffer into a tightly packed copy, then reduces it to a checksum or saves
 * it as a PNG; both work on the tight copy, so row padding in the source affects neither.
 */
#include "platform/headless/capture.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

namespace platform::headless {

Frame copy_frame(const void* bgra, int width, int height, int pitch) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    size_t row = size_t(width) * 4;
    frame.bgra.resize(row * size_t(height));
    const auto* source = static_cast<const uint8_t*>(bgra);
    // The signed offset lets a negative pitch step backwards through memory.
    for (int y = 0; y < height; ++y)
        std::memcpy(frame.bgra.data() + row * size_t(y), source + ptrdiff_t(pitch) * y, row);
    return frame;
}

uint32_t frame_crc(const Frame& frame) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const uint8_t* data = frame.bgra.data();
    size_t left = frame.bgra.size();
    while (left > 0) {
        // zlib takes its length as a uInt, so larger buffers are fed in 1 GiB pieces with the
        // running CRC carried along.
        uInt chunk = left > (1u << 30) ? (1u << 30) : uInt(left);
        crc = crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return uint32_t(crc);
}

bool write_png(const std::string& path, const Frame& frame) {
    // An empty frame has no picture to write.
    if (frame.width <= 0 || frame.height <= 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(frame.width);
    image.height = png_uint_32(frame.height);
    image.format = PNG_FORMAT_BGRA;  // libpng reorders to RGBA in the file
    int ok = png_image_write_to_file(&image, path.c_str(), 0, frame.bgra.data(),
                                     png_int_32(frame.width * 4), nullptr);
    png_image_free(&image);
    return ok != 0;
}

}  // namespace platform::headless
