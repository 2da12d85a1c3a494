// PNG fixtures written through libpng's writer from explicit sample rows, plus a raw chunk
// writer for files libpng would refuse to write.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct png_text_entry {
    std::string key;
    std::string text;
    int compression;           // PNG_TEXT_COMPRESSION_NONE, _zTXt, PNG_ITXT_COMPRESSION_NONE
    bool after_image = false;  // written after IDAT
};

struct png_desc {
    uint32_t width = 1;
    uint32_t height = 1;
    int bit_depth = 8;
    int color_type = 2;
    bool interlaced = false;
    std::vector<std::string> rows = {};       // packed samples, one string per row
    std::vector<uint8_t> palette = {};        // R, G, B triples
    std::vector<uint8_t> palette_alpha = {};  // tRNS of a palette image
    std::vector<uint16_t> trns_color = {};    // tRNS of a gray (1 value) or RGB (3 values) image
    bool has_offset = false;
    int32_t offset_x = 0, offset_y = 0;
    int offset_unit = 0;  // 0 pixels, 1 micrometres
    std::vector<png_text_entry> texts = {};
    std::string private_chunk = {};  // name of an ancillary private chunk, if any
};

// The whole file, signature included.
std::string png_file(const png_desc& desc);

// One chunk: length, type, data, CRC.
std::string png_chunk(const std::string& type, const std::string& data);
// The 8-byte PNG signature.
std::string png_signature();

}  // namespace fixture
