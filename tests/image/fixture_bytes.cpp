/*
 * Turns raw pixel bytes into comparable values and writes bitmap files field by field, without
 * checking the description, so that tests can also produce invalid headers.
 */
#include "tests/image/fixture_bytes.h"

namespace fixture {

std::vector<bgra> pixels_of(const uint8_t* data, size_t count) {
    std::vector<bgra> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = {data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
    return out;
}

std::string bmp_file(const bmp_desc& desc) {
    const uint32_t off_bits =
        uint32_t(14 + desc.info_size + 4 * desc.palette.size() + desc.gap.size());
    bytes b;
    b.raw("BM").le32(uint32_t(off_bits + desc.rows.size())).le16(0).le16(0).le32(off_bits);
    // Negative sizes are written as their two's complement, so -2 is stored as 0xFFFFFFFE.
    b.le32(desc.info_size).le32(uint32_t(desc.width)).le32(uint32_t(desc.height));
    b.le16(desc.planes).le16(desc.bit_count).le32(desc.compression);
    b.le32(uint32_t(desc.rows.size())).le32(2835).le32(2835).le32(desc.clr_used).le32(0);
    // The fields above fill 40 bytes, and a larger declared header is padded to keep the row
    // offset true.
    if (desc.info_size > 40) b.zeros(desc.info_size - 40);
    for (uint32_t entry : desc.palette) b.le32(entry);
    b.raw(desc.gap).raw(desc.rows);
    return b;
}

}  // namespace fixture
