/*
 * Turns a presented picture into a tight frame, a checksum and a PNG file without an image or
 * compression library. copy_frame strips the row padding, and the other two functions rely on
 * that, since they read the pixels as one run of bytes. write_png builds the whole file in memory,
 * nesting the pixels in a zlib stream and that in a chunk, and writes it at once.
 */
#include "platform/headless/capture.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::headless {

Frame copy_frame(const void* bgra, int width, int height, int pitch) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    // With width 2, height 2 and pitch 12 a row is 8 bytes: the second row is read at offset 12
    // and stored at offset 8.
    size_t row = size_t(width) * 4;
    frame.bgra.resize(row * size_t(height));
    const auto* source = static_cast<const uint8_t*>(bgra);
    for (int y = 0; y < height; ++y)
        std::memcpy(frame.bgra.data() + row * size_t(y), source + ptrdiff_t(pitch) * y, row);
    return frame;
}

namespace {

// CRC-32 of ISO 3309 (the one of PNG chunks and of zlib's crc32), reflected, table-driven.
struct CrcTable {
    uint32_t entries[256];
    constexpr CrcTable() : entries() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};
constexpr CrcTable crc_table;

// The complement on entry and exit lets a caller start from 0 and pass one result on as the start
// of the next piece.
uint32_t crc_update(uint32_t crc, const uint8_t* data, size_t size) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = crc_table.entries[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put_be32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xFF));
}

void put_chunk(std::string& out, const char type[4], const std::string& data) {
    put_be32(out, uint32_t(data.size()));
    // Taken after the length, because the CRC covers the type and the data but not the length.
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    put_be32(out, crc_update(0, reinterpret_cast<const uint8_t*>(out.data() + start),
                             out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks: snapshots are for checking, not
// for keeping small.
std::string stored_zlib(const std::string& raw) {
    std::string out = "\x78\x01";
    size_t at = 0;
    // Runs at least once, so empty input still gets its closing block. A block's length has 16
    // bits: 70000 bytes become one block of 65535 and a last one of 4465.
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        out.push_back(char(last ? 1 : 0));
        out.push_back(char(n & 0xFF));
        out.push_back(char(n >> 8));
        out.push_back(char(~n & 0xFF));
        out.push_back(char((~n >> 8) & 0xFF));
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;  // Adler-32 of the raw bytes
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put_be32(out, (b << 16) | a);
    return out;
}

}  // namespace

uint32_t frame_crc(const Frame& frame) {
    return crc_update(0, frame.bgra.data(), frame.bgra.size());
}

bool write_png(const std::string& path, const Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0) return false;
    // 8-bit RGBA rows, each after a filter byte of 0 (none).
    const size_t row = size_t(frame.width) * 4;
    std::string raw;
    raw.reserve((row + 1) * size_t(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        raw.push_back('\0');
        const uint8_t* p = frame.bgra.data() + row * size_t(y);
        for (int x = 0; x < frame.width; ++x, p += 4) {
            raw.push_back(char(p[2]));
            raw.push_back(char(p[1]));
            raw.push_back(char(p[0]));
            raw.push_back(char(p[3]));
        }
    }
    std::string header;
    put_be32(header, uint32_t(frame.width));
    put_be32(header, uint32_t(frame.height));
    // The count is given because the text holds zero bytes, which would otherwise end it early.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no interlace
    std::string file = "\x89PNG\r\n\x1a\n";
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", stored_zlib(raw));
    put_chunk(file, "IEND", "");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(out) == 0 && written;
}

}  // namespace platform::headless
