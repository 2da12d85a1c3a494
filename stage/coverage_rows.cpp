#include "stage/coverage_rows.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t bytes_of(uint8_t b) { return 0x0101010101010101ull * b; }

// Set bits per byte, by the three mask-and-add steps.
uint64_t bit_counts(uint64_t v) {
    v = v - ((v >> 1) & bytes_of(0x55));
    v = (v & bytes_of(0x33)) + ((v >> 2) & bytes_of(0x33));
    return (v + (v >> 4)) & bytes_of(0x0F);
}

}  // namespace

void reduce_coverage_row(const uint8_t* rows, size_t pitch, size_t width, uint8_t* out) {
    for (size_t x = 0; x < width; x += 8) {
        uint64_t counts = 0;  // at most 64 per byte: no carry between bytes
        for (int r = 0; r < 8; ++r) {
            uint64_t bits;
            std::memcpy(&bits, rows + r * pitch + x, 8);
            counts += bit_counts(bits);
        }
        // 4n fits a byte up to n = 63; a full box (n = 64, bit 6) saturates to 255.
        const uint64_t full = ((counts >> 6) & bytes_of(0x01)) * 0xFF;
        const uint64_t value = ((counts & bytes_of(0x3F)) << 2) | full;
        const size_t n = std::min<size_t>(8, width - x);
        std::memcpy(out + x, &value, n);
    }
}

void spread_coverage_row(const uint8_t* in, size_t width, size_t spread, uint8_t* out) {
    const size_t reach = std::min<size_t>(spread, 8);
    unsigned total = 0;  // the window in[x - reach .. x]
    for (size_t x = 0; x < width + spread; ++x) {
        if (x < width) total += in[x];
        if (x > reach && x - reach - 1 < width) total -= in[x - reach - 1];
        out[x] = uint8_t(std::min(255u, total));
    }
}
