// Byte-level writers for the image fixtures: every test file is built here from its documented
// layout, so the expected pixels come from the generators' own arrays.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

class bytes {
public:
    bytes& u8(unsigned v) {
        s_.push_back(char(v & 0xFF));
        return *this;
    }
    bytes& le16(unsigned v) { return u8(v).u8(v >> 8); }
    bytes& le32(uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
    bytes& be16(unsigned v) { return u8(v >> 8).u8(v); }
    bytes& be32(uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }
    bytes& raw(const std::string& text) {
        s_ += text;
        return *this;
    }
    bytes& zeros(size_t n) {
        s_.append(n, '\0');
        return *this;
    }
    const std::string& str() const { return s_; }
    size_t size() const { return s_.size(); }
    operator const std::string&() const { return s_; }

private:
    std::string s_;
};

// B, G, R, A bytes of one pixel as the readers produce them.
struct bgra {
    uint8_t b, g, r, a;
    bool operator==(const bgra&) const = default;
};
std::vector<bgra> pixels_of(const uint8_t* data, size_t count);

// A bitmap file: 14-byte file header, BITMAPINFOHEADER, the palette (4 bytes per entry) and the
// rows exactly as given (already padded and in file order).
struct bmp_desc {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bit_count = 24;
    uint32_t info_size = 40;
    uint16_t planes = 1;
    uint32_t compression = 0;
    uint32_t clr_used = 0;
    std::vector<uint32_t> palette = {};
    std::string gap = {};  // bytes between palette and rows
    std::string rows = {};
};
std::string bmp_file(const bmp_desc& desc);

}  // namespace fixture

#include <ostream>
namespace fixture {
inline void PrintTo(const bgra& p, std::ostream* os) {
    *os << "(" << int(p.b) << "," << int(p.g) << "," << int(p.r) << "," << int(p.a) << ")";
}
}  // namespace fixture
