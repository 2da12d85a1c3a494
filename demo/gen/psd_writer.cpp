/*
 * Writes the file front to back in one buffer: header, layer records, layer channel data, then the
 * merged image. Each channel is packed before its layer's record is written, because the record
 * states the packed length while the data follows only after all records. The two enclosing
 * section lengths are unknown at that point, so zeros hold their places until patch32 fills them
 * in. Layers and merged image share pack_channel but arrange its results differently.
 */
#include "demo/gen/psd_writer.h"

#include <stdexcept>

#include "demo/gen/big_endian.h"

namespace mkdemo {

namespace {

// Byte offset of each channel inside a B, G, R, A pixel, by PSD channel id.
int byte_of_channel(int id) {
    switch (id) {
        case 0:
            return 2;  // red
        case 1:
            return 1;  // green
        case 2:
            return 0;  // blue
        // The transparency id -1 from layer_channel_ids arrives here.
        default:
            return 3;  // transparency
    }
}

// One channel of a picture, compressed: the row byte counts and the packed rows.
struct packed_channel {
    std::vector<unsigned> row_lengths;
    std::string rows;
};

packed_channel pack_channel(const Image& image, int id) {
    packed_channel out;
    std::vector<uint8_t> row(size_t(image.Width()));
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* pixels = image.PixelAt(0, y);
        for (int x = 0; x < image.Width(); ++x)
            row[size_t(x)] = pixels[4 * x + byte_of_channel(id)];
        // Each row is packed alone, so no run crosses a row end and every row has its own byte
        // count.
        const std::string packed = pack_bits(row.data(), image.Width());
        out.row_lengths.push_back(unsigned(packed.size()));
        out.rows += packed;
    }
    return out;
}

void put_pascal_name(big_endian& out, const std::string& name) {
    if (name.size() > 255) throw std::invalid_argument("layer name too long: " + name);
    out.u8(unsigned(name.size())).raw(name);
    // Length byte plus name fill a multiple of four.
    for (size_t padded = name.size() + 1; padded % 4 != 0; ++padded) out.u8(0);
}

void put_luni(big_endian& out, const std::string& name) {
    // The block length counts the four-byte character count plus two bytes per character: 10 for a
    // three-letter name.
    out.raw("8BIMluni").u32(uint32_t(4 + 2 * name.size())).u32(uint32_t(name.size()));
    for (unsigned char c : name) out.u16(c);
}

// This order serves both the record's channel table and the channel data, which must agree.
constexpr int layer_channel_ids[] = {-1, 0, 1, 2};

}  // namespace

std::string pack_bits(const uint8_t* row, int length) {
    std::string out;
    int i = 0;
    while (i < length) {
        int run = 1;
        while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
        // A pair stays literal, as a run would save nothing. The bytes 5 5 5 5 7 8 become (-3, 5)
        // and (1, 7, 8), five bytes instead of six.
        if (run >= 3) {
            out.push_back(char(1 - run));
            out.push_back(char(row[i]));
            i += run;
            continue;
        }
        // A literal group runs until the next run of three or 128 bytes.
        int start = i, count = 0;
        while (i < length && count < 128) {
            // This cannot stop at the group's first byte, since three equal bytes there were
            // already taken as a run; count is thus at least 1 and the header never negative.
            if (i + 2 < length && row[i] == row[i + 1] && row[i] == row[i + 2]) break;
            ++i;
            ++count;
        }
        out.push_back(char(count - 1));
        out.append(reinterpret_cast<const char*>(row + start), size_t(count));
    }
    return out;
}

std::string write_psd(const Image& merged, const std::vector<psd_layer>& layers) {
    big_endian out;
    out.raw("8BPS").u16(1).raw(std::string(6, '\0')).u16(3);
    out.u32(uint32_t(merged.Height())).u32(uint32_t(merged.Width())).u16(8).u16(3);
    out.u32(0);  // colour-mode data
    out.u32(0);  // image resources

    const size_t section_length_at = out.size();
    out.u32(0);
    const size_t info_length_at = out.size();
    out.u32(0);
    out.u16(unsigned(layers.size()));

    // Holds the packed channels from the record pass until the data pass below, in the same layer
    // order.
    std::vector<std::vector<packed_channel>> channels;
    for (const psd_layer& layer : layers) {
        std::vector<packed_channel>& packed = channels.emplace_back();
        for (int id : layer_channel_ids) packed.push_back(pack_channel(layer.pixels, id));
        out.u32(uint32_t(layer.top)).u32(uint32_t(layer.left));
        // Bottom and right are exclusive: top 10 with height 5 gives 15.
        out.u32(uint32_t(layer.top + layer.pixels.Height()));
        out.u32(uint32_t(layer.left + layer.pixels.Width()));
        out.u16(4);
        for (size_t c = 0; c < packed.size(); ++c) {
            // Two bytes of compression tag, two per row count, then the rows: 10 rows packed into
            // 300 bytes give 322.
            const uint32_t length =
                uint32_t(2 + 2 * packed[c].row_lengths.size() + packed[c].rows.size());
            // The mask turns id -1 into 0xFFFF, its 16-bit two's complement form.
            out.u16(unsigned(layer_channel_ids[c]) & 0xFFFF).u32(length);
        }
        // Flag value 2 is what the reader reports as a visible layer.
        out.raw("8BIMnorm").u8(255).u8(0).u8(2).u8(0);
        big_endian extra;
        extra.u32(0).u32(0);  // no layer mask, no blending ranges
        put_pascal_name(extra, layer.name);
        put_luni(extra, layer.name);
        out.u32(uint32_t(extra.size())).raw(extra.str());
    }
    for (const std::vector<packed_channel>& packed : channels) {
        for (const packed_channel& channel : packed) {
            out.u16(1);
            for (unsigned n : channel.row_lengths) out.u16(n);
            out.raw(channel.rows);
        }
    }
    // Padding comes before the patch so that the stored length is even and includes it; the 4
    // leaves out the length field itself.
    if ((out.size() - info_length_at - 4) % 2 != 0) out.u8(0);
    out.patch32(info_length_at, uint32_t(out.size() - info_length_at - 4));
    out.u32(0);  // global layer mask
    out.patch32(section_length_at, uint32_t(out.size() - section_length_at - 4));

    std::vector<packed_channel> flat;
    for (int id = 0; id < 3; ++id) flat.push_back(pack_channel(merged, id));
    // Unlike the layers, the merged image has one compression tag for all channels, then all their
    // row counts, then all their rows.
    out.u16(1);
    for (const packed_channel& channel : flat) {
        for (unsigned n : channel.row_lengths) out.u16(n);
    }
    for (const packed_channel& channel : flat) out.raw(channel.rows);
    return out.str();
}

}  // namespace mkdemo
