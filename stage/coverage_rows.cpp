#include "stage/coverage_rows.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t bytes_of(uint8_t b) { return 0x0101010101010101ull * b; }

// Set bits per 4-bit field (at most 4), by the first two mask-and-add steps.
uint64_t nibble_counts(uint64_t v) {
    v = v - ((v >> 1) & bytes_of(0x55));
    return (v & bytes_of(0x33)) + ((v >> 2) & bytes_of(0x33));
}

// Per byte, from fields that hold at most 15.
uint64_t byte_counts(uint64_t nibbles) {
    return (nibbles & bytes_of(0x0F)) + ((nibbles >> 4) & bytes_of(0x0F));
}

uint64_t load(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

}  // namespace

void reduce_coverage_row(const uint8_t* rows, size_t pitch, size_t width, uint8_t* out) {
    for (size_t x = 0; x < width; x += 8) {
        // Three rows' fields add up to at most 12 before they are folded into bytes; the
        // byte counts then reach at most 64, so no carry crosses a byte.
        const uint8_t* p = rows + x;
        const uint64_t counts =
            byte_counts(nibble_counts(load(p)) + nibble_counts(load(p + pitch)) +
                        nibble_counts(load(p + 2 * pitch))) +
            byte_counts(nibble_counts(load(p + 3 * pitch)) + nibble_counts(load(p + 4 * pitch)) +
                        nibble_counts(load(p + 5 * pitch))) +
            byte_counts(nibble_counts(load(p + 6 * pitch)) + nibble_counts(load(p + 7 * pitch)));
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
