// PSD fixtures built from the documented layout: header, colour data, resources, the layer
// and mask section with records and channel data, and the merged image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct psd_channel {
    uint16_t id = 0;
    uint16_t compression = 0;   // 0 raw, 1 PackBits (rows packed as literals)
    std::string samples = {};   // width * height samples
    int64_t length_adjust = 0;  // added to the data length written in the record
};

struct psd_layer {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::vector<psd_channel> channels = {};
    std::string key = "norm";
    uint8_t opacity = 255, clipping = 0, flags = 0;
    std::string name = {};
    std::string mask_data = {};    // body of the layer mask block
    std::string blocks = {};       // additional-information blocks, already encoded
    bool raw_mask_length = false;  // write mask_length instead of the mask data's size
    uint32_t mask_length = 0;
};

struct psd_desc {
    uint32_t width = 2, height = 1;
    uint16_t depth = 8, mode = 3;
    std::string color_data = {};
    bool layer_section = true;
    bool negative_count = false;
    std::vector<psd_layer> layers = {};
    uint16_t merged_compression = 0;
    std::vector<std::string> merged = {};  // samples per channel; channel count from the header
    uint16_t header_channels = 0;          // 0: merged.size()
};

std::string psd_file(const psd_desc& desc);

// PackBits of one row as literal runs only.
std::string pack_literal(const std::string& row);
// An additional-information block.
std::string psd_block(const std::string& key, const std::string& data);
// A "luni" block with big-endian UTF-16 units.
std::string luni_block(const std::u16string& text);

}  // namespace fixture
