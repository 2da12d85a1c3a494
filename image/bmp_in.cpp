#include "image/bmp_in.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/error.h"
#include "image/byte_fields.h"
#include "image/decode_budget.h"
#include "image/pixel_convert.h"

namespace {

constexpr uint32_t bitmap_info_header_size = 40;
constexpr uint32_t max_palette_entries = 256;

// Seeks relative to where the bitmap began; an offset past what 32-bit positions reach lands
// on the end of the stream, like any other seek past the end.
void seek_from(stream_in& in, uint32_t start, uint32_t offset) {
    uint64_t target = uint64_t(start) + offset;
    in.seek(target > UINT32_MAX ? in.size() : uint32_t(target));
}

}  // namespace

void ReadBmp(Frames& out, stream_in& in) {
    const uint32_t start = in.tell();

    uint8_t file_header[14] = {};
    in.read(file_header, sizeof file_header);
    if (le16(file_header) != 0x4D42) throw_error("'bf.bfType' must be 0x4D42");
    const uint32_t off_bits = le32(file_header + 10);

    uint8_t info[bitmap_info_header_size] = {};
    in.read(info, sizeof info);
    const uint32_t bi_size = le32(info);
    const int32_t bi_width = int32_t(le32(info + 4));
    const int32_t bi_height = int32_t(le32(info + 8));
    const uint16_t bi_planes = le16(info + 12);
    const uint16_t bi_bit_count = le16(info + 14);
    const uint32_t bi_compression = le32(info + 16);
    const uint32_t bi_clr_used = le32(info + 32);
    if (bi_size != bitmap_info_header_size)
        throw_error("'bi.biSize' must be sizeof(BITMAPINFOHEADER)");
    if (bi_planes != 1) throw_error("'bi.biPlanes' must be 1");
    if (bi_compression != 0) throw_error("'bi.biCompression' must be BI_RGB");

    // |INT_MIN| does not fit an int: the height is taken in 64 bits and the budget refuses it.
    const int64_t width = bi_width;
    const int64_t height = std::llabs(int64_t(bi_height));
    const bool top_down = bi_height < 0;

    out.frames.resize(1);
    Frame& frame = out.frames[0];
    charge_decoded_pixels(width, height);
    frame.Create(4, int(width), int(height));

    const int rows = frame.Height();
    const int columns = frame.Width();
    auto image_row = [&](int i) { return frame.PixelAt(0, top_down ? i : rows - 1 - i); };

    switch (bi_bit_count) {
        case 8: {
            // Indices past the entries the file gives stay opaque black.
            uint32_t palette[max_palette_entries];
            std::fill(std::begin(palette), std::end(palette), 0xFF000000u);
            const uint32_t entries =
                bi_clr_used == 0 ? max_palette_entries : std::min(bi_clr_used, max_palette_entries);
            uint8_t raw[max_palette_entries * 4] = {};
            const uint32_t got = in.read(raw, entries * 4) / 4;
            for (uint32_t i = 0; i < got; ++i) palette[i] = le32(raw + 4 * i) | 0xFF000000u;
            seek_from(in, start, off_bits);
            // Zeroed once: rows past the end of a cut file repeat what the buffer last held,
            // and before the first row that is nothing from the heap.
            std::vector<uint8_t> row((size_t(columns) + 3) & ~size_t(3), 0);
            for (int i = 0; i < rows; ++i) {
                in.read(row.data(), uint32_t(row.size()));
                uint8_t* target = image_row(i);
                for (int x = 0; x < columns; ++x) {
                    const uint32_t pixel = palette[row[x]];
                    std::memcpy(target + 4 * x, &pixel, 4);
                }
            }
            break;
        }
        case 24: {
            seek_from(in, start, off_bits);
            std::vector<uint8_t> row((size_t(columns) * 3 + 3) & ~size_t(3), 0);
            for (int i = 0; i < rows; ++i) {
                in.read(row.data(), uint32_t(row.size()));
                bgr_to_bgra(image_row(i), row.data(), columns);
            }
            break;
        }
        case 32:
            seek_from(in, start, off_bits);
            for (int i = 0; i < rows; ++i) in.read(image_row(i), uint32_t(frame.Pitch()));
            frame.alpha = true;
            break;
        default:
            throw_error("unsupported bpp");
    }
}
