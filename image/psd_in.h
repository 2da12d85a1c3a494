// Layered pictures: PSD version 1, 8 bits per channel, grayscale, indexed or RGB, raw or
// PackBits channels. Each layer becomes a frame with its position, name and blend information
// as text; the merged image becomes the base image. Layers are not blended here.
#pragma once
#include <cstdint>
#include <vector>

#include "base/stream.h"
#include "image/image.h"

class psd_in {
public:
    struct channel_t {
        uint16_t id = 0;  // 0, 1, 2 colour; 0xFFFF transparency; others masks and extras
        uint32_t length = 0;
        uint8_t compression = 0;  // 0 raw, 1 PackBits
        std::vector<int> rows;    // PackBits byte count per row
    };

    psd_in();

    void Load(Frames& out, stream_in& in);
    void LoadLayers(Frames& out, stream_in& in);
    void LoadLayer(Frame& frame, std::vector<channel_t>& channels, stream_in& in);
    // One channel, as many samples as the target has pixels, distributed by colour mode.
    void LoadPixelData(stream_in& in, channel_t& channel, Image& target);

    static void UnpackBits(uint8_t* out, int outLength, const uint8_t* in, int inLength);
    static void CopyRgb(uint8_t* pixels, const uint8_t* samples, uint16_t id, size_t count);
    static void CopyGray(uint8_t* pixels, const uint8_t* samples, uint16_t id, size_t count);
    static void CopyIndexed(uint8_t* pixels, const uint8_t* samples, uint16_t id, size_t count,
                            const uint32_t* palette);
    // Display name of a blend-mode key (CP932), "???" for keys not in the table.
    static const char* ModeName(const char* key);

private:
    int mode_ = 255;
    uint32_t palette_[256];
    // End of the block being parsed: no length read from the file may reach past it.
    uint64_t limit_ = 0;
};

void ReadPsd(Frames& out, stream_in& in);
