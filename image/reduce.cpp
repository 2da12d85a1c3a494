#include "image/reduce.h"

#include <algorithm>
#include <cstdint>

#include "image/pixel_rows.h"

namespace {

// One destination pixel's span over the source along one axis, in 8.8 fixed point. Every
// product goes in 64 bits: 256 × a 16-million-pixel side already passes 2^31.
struct span {
    int64_t first = 0, last = -1;
    int64_t step_in_dest = 0;  // one source pixel in 1/256 destination pixels
    int64_t index = 0;         // the destination pixel's own index

    int64_t weight(int64_t x) const {
        if (x == last) return (index + 1) * 256 - step_in_dest * x;
        if (x == first) return step_in_dest * (x + 1) - 256 * (step_in_dest * x / 256);
        return step_in_dest;
    }
    int64_t weight_sum() const {
        if (last < first) return 0;
        if (first == last) return weight(last);
        return weight(first) + weight(last) + step_in_dest * (last - first - 1);
    }
};

// The two scale factors of one axis, computed once; spans then need no division but by 256.
struct axis {
    int64_t dest_step;    // one destination pixel in 1/256 source pixels
    int64_t source_step;  // one source pixel in 1/256 destination pixels
    int64_t source_size;

    axis(int64_t dest_size, int64_t source_size_)
        : dest_step(256 * source_size_ / dest_size),
          source_step(256 * dest_size / source_size_),
          source_size(source_size_) {}

    span at(int64_t index) const {
        span s;
        s.step_in_dest = source_step;
        s.index = index;
        s.first = dest_step * index / 256;
        s.last = std::min(source_size - 1, (dest_step * (index + 1) + 128) / 256 - 1);
        return s;
    }
};

// Σ weight(x)·channel over one source row of a span. Columns between the first and the last
// all weigh the same, so their bytes are summed plainly (in vectors) and scaled once.
void span_row_sums(const span& columns, const uint8_t* row, int64_t out[3]) {
    auto channel = [&](int64_t x, int k) { return int64_t(row[4 * (x - columns.first) + k]); };
    const int64_t last_weight = columns.weight(columns.last);
    for (int k = 0; k < 3; ++k) out[k] = last_weight * channel(columns.last, k);
    if (columns.first == columns.last) return;
    const int64_t first_weight = columns.weight(columns.first);
    for (int k = 0; k < 3; ++k) out[k] += first_weight * channel(columns.first, k);
    const int64_t inner = columns.last - columns.first - 1;
    if (inner <= 0 || columns.step_in_dest == 0) return;
    int64_t b = 0, g = 0, r = 0;
    // Short spans are summed here: a call through the row set costs more than they do.
    if (inner < 8) {
        const uint8_t* p = row + 4;
        for (int64_t x = 0; x < inner; ++x, p += 4) b += p[0], g += p[1], r += p[2];
    } else {
        uint64_t sums[4] = {0, 0, 0, 0};
        active_pixel_rows().sum_pixels(reinterpret_cast<const uint32_t*>(row + 4), int(inner),
                                       sums);
        b = int64_t(sums[0]), g = int64_t(sums[1]), r = int64_t(sums[2]);
    }
    out[0] += columns.step_in_dest * b;
    out[1] += columns.step_in_dest * g;
    out[2] += columns.step_in_dest * r;
}

// Enlarging by more than two leaves some destination pixels with no source under them: they
// take the source pixel nearest their centre instead of dividing by a zero weight.
int64_t nearest(int64_t index, int64_t dest_size, int64_t source_size) {
    return std::min(source_size - 1, (2 * index + 1) * source_size / (2 * dest_size));
}

}  // namespace

bool ReduceImage(Image& dst, const Image& src) {
    if (dst.Bpp() != 4 || src.Bpp() != 4) return false;
    const int64_t W = dst.Width(), H = dst.Height(), w = src.Width(), h = src.Height();
    const axis across(W, w), down(H, h);
    for (int64_t i = 0; i < H; ++i) {
        const span rows = down.at(i);
        const int64_t row_weights = rows.weight_sum();
        for (int64_t j = 0; j < W; ++j) {
            const span columns = across.at(j);
            uint8_t* out = dst.PixelAt(int(j), int(i));
            out[3] = 255;
            // Σt factors into the two axes' sums, since t = column weight × row weight.
            const int64_t total = row_weights * columns.weight_sum();
            if (total == 0) {
                const uint8_t* p = src.PixelAt(int(nearest(j, W, w)), int(nearest(i, H, h)));
                out[0] = p[0], out[1] = p[1], out[2] = p[2];
                continue;
            }
            int64_t sum_b = 0, sum_g = 0, sum_r = 0;
            for (int64_t y = rows.first; y <= rows.last; ++y) {
                int64_t row_sums[3];
                span_row_sums(columns, src.PixelAt(int(columns.first), int(y)), row_sums);
                const int64_t row_weight = rows.weight(y);
                sum_b += row_weight * row_sums[0];
                sum_g += row_weight * row_sums[1];
                sum_r += row_weight * row_sums[2];
            }
            out[0] = uint8_t(sum_b / total);
            out[1] = uint8_t(sum_g / total);
            out[2] = uint8_t(sum_r / total);
        }
    }
    return true;
}
