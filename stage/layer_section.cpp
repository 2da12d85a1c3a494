// The layer section of ".sav": the two filter colours, then eleven records of a name (length
// byte and bytes) and the resting x and y, little-endian. Neither sub-folders, pictures, the
// draw order nor queued actions are kept: actions finish before saving, and loading puts every
// named actor into the draw order by index.
#include <cstdint>

#include "base/saved_string.h"
#include "scenario/save_io.h"
#include "stage/image_port.h"
#include "stage/layers.h"

namespace {

bool read_exactly(stream_in& in, void* bytes, uint32_t count) {
    return count == 0 || in.read(bytes, count) == count;
}

bool read_u32(stream_in& in, uint32_t& value) {
    uint8_t bytes[4];
    if (!read_exactly(in, bytes, 4)) return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
            uint32_t(bytes[3]) << 24;
    return true;
}

bool read_i32(stream_in& in, int32_t& value) {
    uint32_t word = 0;
    if (!read_u32(in, word)) return false;
    value = int32_t(word);
    return true;
}

}  // namespace

void SaveLayers(stream_out& out) {
    FinishLayerActions();
    save_write_u32(out, filter_add());
    save_write_u32(out, filter_sub());
    for (int i = 0; i < layer_count; ++i) image_port(i).Write(out);
}

bool ReadLayerSection(stream_in& in, LayerSection& section) {
    LayerSection read;
    if (!read_u32(in, read.add) || !read_u32(in, read.sub)) return false;
    for (LayerSection::Record& record : read.records) {
        uint8_t length = 0;
        if (!read_exactly(in, &length, 1)) return false;
        record.name.resize(length);
        if (!read_exactly(in, record.name.data(), length)) return false;
        if (!read_i32(in, record.x) || !read_i32(in, record.y)) return false;
    }
    section = std::move(read);
    return true;
}

void ApplyLayerSection(const LayerSection& section) {
    FinishLayerActions();
    image_port(visual_layer).Clear();
    pending_order().clear();
    filter_add() = section.add;
    filter_sub() = section.sub;
    for (int i = 0; i < layer_count; ++i) {
        const LayerSection::Record& record = section.records[i];
        ImagePort& layer = image_port(i);
        if (!record.name.empty()) layer.Load(record.name);
        layer.x = record.x;
        layer.y = record.y;
    }
    FinishLayerActions();
}

bool LoadLayers(stream_in& in) {
    LayerSection section;
    if (!ReadLayerSection(in, section)) return false;
    ApplyLayerSection(section);
    return true;
}
