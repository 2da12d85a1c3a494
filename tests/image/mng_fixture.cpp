/*
 * Builds MNG parts as strings that tests join into a file: signature, header and end chunks, and
 * one-pixel images. It also splits a PNG into type and data pairs and joins them again, so a test
 * can edit a chunk in between.
 */
#include "tests/image/mng_fixture.h"

#include "tests/image/fixture_bytes.h"

namespace fixture {

std::string mng_signature() { return std::string("\x8AMNG\r\n\x1A\n", 8); }

std::string mhdr(uint32_t width, uint32_t height, uint32_t ticks) {
    bytes b;
    b.be32(width).be32(height).be32(ticks).be32(0).be32(0).be32(0).be32(0);
    return png_chunk("MHDR", b);
}

std::string mend() { return png_chunk("MEND", ""); }

std::string embedded_pixel(uint8_t r, uint8_t g, uint8_t b, const std::string& title) {
    png_desc desc{.rows = {std::string{char(r), char(g), char(b)}}};
    if (!title.empty()) desc.texts.push_back({"Title", title, -1});
    // Drops the 8-byte PNG signature, as an image inside an MNG has none.
    return png_file(desc).substr(8);
}

std::vector<std::pair<std::string, std::string>> png_chunks(const std::string& png) {
    std::vector<std::pair<std::string, std::string>> out;
    // The signature is optional, so a run of embedded chunks can be split too.
    size_t p = png.compare(0, 8, png_signature()) == 0 ? 8 : 0;
    // A chunk has 12 bytes around its data: length, type and CRC. With 13 data bytes the next one
    // starts 25 further on.
    while (p + 12 <= png.size()) {
        const uint32_t length = uint32_t(uint8_t(png[p])) << 24 |
                                uint32_t(uint8_t(png[p + 1])) << 16 |
                                uint32_t(uint8_t(png[p + 2])) << 8 | uint8_t(png[p + 3]);
        out.emplace_back(png.substr(p + 4, 4), png.substr(p + 8, length));
        p += 12 + length;
    }
    return out;
}

std::string join_chunks(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string out;
    // The split dropped the CRCs, so png_chunk frames the possibly edited data anew.
    for (const auto& [type, data] : chunks) out += png_chunk(type, data);
    return out;
}

}  // namespace fixture
