/*
 * Assembles PSD files in memory from a description, section by section: header, colour data,
 * resources, layers and the merged image. Length fields precede what they measure, so inner parts
 * are built in buffers of their own and then appended behind their size. A description can
 * override some counts and lengths, which lets a test produce files whose fields disagree with
 * their contents.
 */
#include "tests/image/psd_fixture.h"

#include "tests/image/fixture_bytes.h"

namespace fixture {

// PackBits using literal runs alone: a header byte of n - 1, then n bytes, with n at most 128. A
// 300-byte row gets headers 127, 127 and 43 and takes 303 bytes; an empty row gives an empty
// string.
std::string pack_literal(const std::string& row) {
    std::string out;
    for (size_t i = 0; i < row.size(); i += 128) {
        const std::string part = row.substr(i, 128);
        out += char(part.size() - 1);
        out += part;
    }
    return out;
}

std::string psd_block(const std::string& key, const std::string& data) {
    bytes b;
    b.raw("8BIM").raw(key).be32(uint32_t(data.size())).raw(data);
    return b;
}

std::string luni_block(const std::u16string& text) {
    bytes b;
    b.be32(uint32_t(text.size()));
    for (char16_t u : text) b.be16(u);
    return psd_block("luni", b);
}

namespace {

// Compression, row counts for PackBits, then the data.
std::string channel_data(const psd_channel& c, size_t rows, size_t width) {
    bytes b;
    b.be16(c.compression);
    if (c.compression != 1) return b.raw(c.samples);
    std::string packed;
    for (size_t y = 0; y < rows; ++y) {
        const std::string p = pack_literal(c.samples.substr(y * width, width));
        // Row sizes go out at once while the packed rows wait, because the whole table of sizes
        // comes before the data.
        b.be16(uint32_t(p.size()));
        packed += p;
    }
    return b.raw(packed);
}

}  // namespace

std::string psd_file(const psd_desc& desc) {
    const uint16_t channels =
        desc.header_channels ? desc.header_channels : uint16_t(desc.merged.size());
    bytes b;
    b.raw("8BPS")
        .be16(1)
        .zeros(6)
        .be16(channels)
        .be32(desc.height)
        .be32(desc.width)
        .be16(desc.depth)
        .be16(desc.mode);
    b.be32(uint32_t(desc.color_data.size())).raw(desc.color_data);
    b.be32(4).raw("res!");

    if (desc.layer_section) {
        // The records of all layers come before the channel data of all layers, so the two grow
        // side by side in the same layer order.
        bytes records, data;
        for (const psd_layer& l : desc.layers) {
            const size_t rows = size_t(int64_t(l.bottom) - l.top),
                         width = size_t(int64_t(l.right) - l.left);
            records.be32(uint32_t(l.top))
                .be32(uint32_t(l.left))
                .be32(uint32_t(l.bottom))
                .be32(uint32_t(l.right));
            records.be16(uint32_t(l.channels.size()));
            for (const psd_channel& c : l.channels) {
                const std::string d = (l.flags & 0x10) ? c.samples : channel_data(c, rows, width);
                // length_adjust changes only the declared length, not the data written.
                records.be16(c.id).be32(uint32_t(int64_t(d.size()) + c.length_adjust));
                data.raw(d);
            }
            records.raw("8BIM").raw(l.key).u8(l.opacity).u8(l.clipping).u8(l.flags).u8(0);
            bytes extra;
            extra.be32(l.raw_mask_length ? l.mask_length : uint32_t(l.mask_data.size()))
                .raw(l.mask_data);
            extra.be32(0);  // blending ranges
            // Length byte, name and padding together fill a multiple of 4: a 5-character name
            // takes 1 + 5 + 2 = 8 bytes.
            extra.u8(uint32_t(l.name.size())).raw(l.name).zeros(3 - l.name.size() % 4);
            extra.raw(l.blocks);
            records.be32(uint32_t(extra.size())).raw(extra);
        }
        bytes info;
        const int16_t count = int16_t(desc.layers.size());
        info.be16(uint16_t(desc.negative_count ? -count : count)).raw(records).raw(data);
        bytes section;
        section.be32(uint32_t(info.size())).raw(info).be32(0);  // global mask length 0
        b.be32(uint32_t(section.size())).raw(section);
    } else {
        b.be32(0);
    }

    b.be16(desc.merged_compression);
    if (desc.merged_compression == 1) {
        std::string packed;
        // Unlike layer channels, which each carry their own table, the merged channels share one
        // table of row sizes ahead of the first packed byte.
        for (const std::string& c : desc.merged) {
            for (size_t y = 0; y < desc.height; ++y) {
                const std::string p = pack_literal(c.substr(y * desc.width, desc.width));
                b.be16(uint32_t(p.size()));
                packed += p;
            }
        }
        b.raw(packed);
    } else {
        for (const std::string& c : desc.merged) b.raw(c);
    }
    return b;
}

}  // namespace fixture
