/*
 * Decodes a PSD stream front to back into Frames: header, palette, layer records, layer pixels,
 * then the merged image. Load drives the sequence. LoadLayers has LoadLayer read the records of
 * all layers before it touches pixel data, then passes the wanted channels to LoadPixelData, which
 * unpacks one sample per pixel and scatters the samples by colour mode. mode_ and palette_ must be
 * set before pixels are decoded, and limit_ carries the end of the enclosing block down to the
 * nested readers. Malformed input leaves through throw_error.
 */
#include "image/psd_in.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/error.h"
#include "base/saved_string.h"
#include "base/strings.h"
#include "image/byte_fields.h"
#include "image/decode_budget.h"
#include "image/pixel_convert.h"

namespace {

constexpr uint32_t opaque_black = 0xFF000000u;
// The signed channel id -1 of the file, as read_u16 delivers it.
constexpr uint16_t transparency_channel = 0xFFFF;

uint8_t read_u8(stream_in& in) {
    uint8_t v = 0;
    in.read(&v, 1);
    return v;
}
uint16_t read_u16(stream_in& in) {
    uint8_t b[2] = {};
    in.read(b, 2);
    return be16(b);
}
uint32_t read_u32(stream_in& in) {
    uint8_t b[4] = {};
    in.read(b, 4);
    return be32(b);
}
// Consumes four bytes whether or not they match; callers treat a mismatch as fatal, so none has to
// rewind.
bool read_tag(stream_in& in, const char* tag) {
    char b[4] = {};
    in.read(b, 4);
    return std::memcmp(b, tag, 4) == 0;
}

// The end of a block of `length` bytes starting here, which must lie within `limit`.
uint64_t block_end(stream_in& in, uint64_t length, uint64_t limit) {
    // Summed in 64 bits so that a huge length cannot wrap past the check: position 100 plus
    // 0xFFFFFFFF stays above the limit.
    const uint64_t end = uint64_t(in.tell()) + length;
    if (end > limit || end > in.size()) throw_error("invalid data");
    return end;
}

// Clamped before the narrowing cast, so an end beyond the stream lands at its end instead of
// wrapping to an earlier position.
void seek_to(stream_in& in, uint64_t end) { in.seek(uint32_t(std::min<uint64_t>(end, in.size()))); }

// A rectangle side of 64-bit extent as Image::Create takes it: above INT_MAX the budget
// refuses it; anything negative stays negative, so the store fails to be made.
int narrowed(int64_t extent) { return extent < 0 ? -1 : int(extent); }

struct mode_entry {
    // Four characters, padded with a space where shorter; the space takes part in the comparison.
    const char* key;
    const char* name;
};

// CP932 bytes written out, so the table is right whatever the compiler's execution charset.
const mode_entry mode_names[] = {
    {"norm", "\x92\xca\x8f\xed"},                                  // 通常
    {"diss", "\x83\x66\x83\x42\x83\x55\x8d\x87\x90\xac"},          // ディザ合成
    {"mul ", "\x8f\xe6\x8e\x5a"},                                  // 乗算
    {"scrn", "\x83\x58\x83\x4e\x83\x8a\x81\x5b\x83\x93"},          // スクリーン
    {"over", "\x83\x49\x81\x5b\x83\x6f\x81\x5b\x83\x8c\x83\x43"},  // オーバーレイ
    {"sLit", "\x83\x5c\x83\x74\x83\x67\x83\x89\x83\x43\x83\x67"},  // ソフトライト
    {"hLit", "\x83\x6e\x81\x5b\x83\x68\x83\x89\x83\x43\x83\x67"},  // ハードライト
    {"idiv", "\x95\xa2\x82\xa2\x8f\xc4\x82\xab"},                  // 覆い焼き
    {"div ", "\x8f\xc4\x82\xab\x8d\x9e\x82\xdd"},                  // 焼き込み
    {"dark", "\x94\xe4\x8a\x72\x81\x69\x88\xc3\x81\x6a"},          // 比較（暗）
    {"lite", "\x94\xe4\x8a\x72\x81\x69\x96\xbe\x81\x6a"},          // 比較（明）
    {"diff", "\x8d\xb7\x82\xcc\x90\xe2\x91\xce\x92\x6c"},          // 差の絶対値
    {"smud", "\x8f\x9c\x8a\x4f"},                                  // 除外
    {"hue ", "\x90\x46\x91\x8a"},                                  // 色相
    {"sat ", "\x8d\xca\x93\x78"},                                  // 彩度
    {"colr", "\x83\x4a\x83\x89\x81\x5b"},                          // カラー
    {"lum ", "\x8b\x50\x93\x78"},                                  // 輝度
};

}  // namespace

psd_in::psd_in() {
    // Indexed files without colour data have no palette; their pixels come out opaque black.
    std::fill(std::begin(palette_), std::end(palette_), opaque_black);
}

// The key must be null-terminated. The result points to static text and is never null, so it can
// go straight into a format call.
const char* psd_in::ModeName(const char* key) {
    for (const mode_entry& e : mode_names)
        if (std::strcmp(e.key, key) == 0) return e.name;
    return "???";
}

void psd_in::Load(Frames& out, stream_in& in) {
    if (!read_tag(in, "8BPS")) throw_error("invalid signature");
    if (read_u16(in) != 1) throw_error("invalid version");
    in.skip(6);
    const uint16_t channels = read_u16(in);
    const uint32_t height = read_u32(in);
    const uint32_t width = read_u32(in);
    const uint16_t depth = read_u16(in);
    // Kept in the object because LoadPixelData needs it for layers and merged image alike.
    mode_ = read_u16(in);
    out.canvas_width = int(width);
    out.canvas_height = int(height);
    if (depth != 8) throw_error("invalid depth");

    const uint32_t color_data = read_u32(in);
    if (color_data != 0) {
        if (mode_ != 2) throw_error("invalid color mode");
        if (color_data != 768) throw_error("invalid color_mode_size");
        uint8_t rgb[768] = {};
        in.read(rgb, sizeof rgb);
        for (int i = 0; i < 256; ++i) {
            // The table is planar: 256 reds, then 256 greens, then 256 blues. Entry 5 is built
            // from bytes 5, 261 and 517.
            palette_[i] =
                opaque_black | uint32_t(rgb[i]) << 16 | uint32_t(rgb[256 + i]) << 8 | rgb[512 + i];
        }
    }

    const uint32_t resources = read_u32(in);
    seek_to(in, uint64_t(in.tell()) + resources);

    // One empty frame stands in when there is no layer section; LoadLayers replaces it with one
    // frame per layer.
    out.frames.assign(1, Frame());
    const uint32_t layer_and_mask = read_u32(in);
    if (layer_and_mask != 0) {
        limit_ = block_end(in, layer_and_mask, in.size());
        // Saved because LoadLayers narrows limit_ to its own inner block.
        const uint64_t end = limit_;
        LoadLayers(out, in);
        // Steps over whatever follows the layer info in this section, so the merged image is read
        // from the right place.
        seek_to(in, end);
    }

    const uint8_t compression = uint8_t(read_u16(in));
    std::vector<channel_t> merged(channels);
    for (uint16_t i = 0; i < channels; ++i) {
        merged[i].id = i;
        merged[i].compression = compression;
    }
    if (compression != 0) {
        // The row counts of all channels come first, two bytes each: 3 channels of 100 rows need
        // 600 bytes. Checking this before the resize keeps a false height from allocating more
        // than the stream could fill.
        if (uint64_t(channels) * height * 2 > in.remaining()) throw_error("invalid data");
        for (channel_t& c : merged) {
            c.rows.resize(height);
            // Read even for channels that are not decoded, since the first channel's data starts
            // only after the last count.
            for (int& count : c.rows) count = read_u16(in);
        }
    }

    // Charged before Create, so an oversized picture is refused before its memory is taken.
    charge_decoded_pixels(width, height);
    out.Create(4, int(width), int(height));
    fill_pixels(out.Data(), opaque_black, out.Width() * out.Height());
    // Only channels 0 to 2 land anywhere in the merged image, and nothing is read after its
    // data, so the extra channels (up to 65532 of them) are not decoded at all.
    for (channel_t& c : merged) {
        // Ids were assigned in ascending order, so the first one above 2 ends the work.
        if (c.id > 2) break;
        LoadPixelData(in, c, out);
    }
}

void psd_in::LoadLayers(Frames& out, stream_in& in) {
    const uint32_t info_length = read_u32(in);
    limit_ = block_end(in, info_length, limit_);
    const uint64_t info_end = limit_;
    // The count is signed and only its magnitude matters here: -3 means 3 layers. Widening to int
    // first lets abs handle -32768. An empty block has no count field to read.
    const size_t n = info_length == 0 ? 0 : size_t(std::abs(int(int16_t(read_u16(in)))));

    out.frames.assign(n, Frame());
    std::vector<std::vector<channel_t>> channels(n);
    for (size_t i = 0; i < n; ++i) {
        limit_ = info_end;
        LoadLayer(out.frames[i], channels[i], in);
    }

    // A second pass is needed because pixel data starts only after the last layer record, in the
    // same layer and channel order.
    for (size_t i = 0; i < n; ++i) {
        Frame& frame = out.frames[i];
        for (channel_t& c : channels[i]) {
            const uint64_t end = block_end(in, c.length, info_end);
            // Masks and extra channels have rectangles of their own, which this engine has
            // no use for: they are stepped over undecoded, as are layers without pixels.
            const bool colour_or_alpha = c.id <= 2 || c.id == transparency_channel;
            if (frame.Size() == 0 || !colour_or_alpha) {
                seek_to(in, end);
                continue;
            }
            c.compression = uint8_t(read_u16(in));
            if (c.compression != 0) {
                const uint64_t rows = uint64_t(frame.Height());
                // c.length includes the two-byte compression field, hence the 2; testing for less
                // than 2 first keeps the unsigned subtraction from wrapping. A layer 10 rows high
                // needs a length of at least 22.
                if (c.length < 2 || rows * 2 > c.length - 2) throw_error("invalid data");
                c.rows.resize(rows);
                for (int& count : c.rows) count = read_u16(in);
            }
            LoadPixelData(in, c, frame);
            // Decoding must use up exactly the declared length, or the next channel would start at
            // the wrong byte. A raw 10 by 10 channel takes 2 + 100 = 102 bytes.
            if (in.tell() != end) throw_error("invalid data");
        }
    }
}

void psd_in::LoadLayer(Frame& frame, std::vector<channel_t>& channels, stream_in& in) {
    // Rectangle and channel count, before anything of the record is read.
    block_end(in, 18, limit_);
    const int32_t top = int32_t(read_u32(in));
    const int32_t left = int32_t(read_u32(in));
    const int32_t bottom = int32_t(read_u32(in));
    const int32_t right = int32_t(read_u32(in));
    frame.x = left;
    frame.y = top;
    frame.alpha = true;
    // Subtracted in 64 bits, since the difference of two 32-bit coordinates can overflow:
    // 2147483647 - (-1) does not fit an int.
    const int64_t width = int64_t(right) - left;
    const int64_t height = int64_t(bottom) - top;

    const uint16_t count = read_u16(in);
    // Six bytes per channel, an id and a length, are proved present before the vector grows to the
    // declared count.
    block_end(in, uint64_t(count) * 6, limit_);
    channels.resize(count);
    for (channel_t& c : channels) {
        c.id = read_u16(in);
        c.length = read_u32(in);
    }

    // Signature, key, opacity, clipping, flags, filler and the extra-data length.
    block_end(in, 16, limit_);
    if (!read_tag(in, "8BIM")) throw_error("must be 8BIM");
    // The fifth byte stays zero and terminates the key for ModeName and the "%s" below.
    char key[5] = {};
    in.read(key, 4);
    const uint8_t opacity = read_u8(in);
    const uint8_t clipping = read_u8(in);
    const uint8_t flags = read_u8(in);
    in.skip(1);

    // With bit 0x10 set no image is made here. Otherwise the opaque fill leaves alpha at 255 for a
    // layer that has no transparency channel.
    if ((flags & 0x10) == 0) {
        charge_decoded_pixels(width, height);
        frame.Create(4, narrowed(width), narrowed(height));
        fill_pixels(frame.Data(), opaque_black, frame.Width() * frame.Height());
    }

    // The length is read while the arguments are evaluated, so block_end measures from just after
    // the length field.
    const uint64_t extra_end = block_end(in, read_u32(in), limit_);
    for (int skipped = 0; skipped < 2; ++skipped) {  // layer mask data, blending ranges
        seek_to(in, block_end(in, read_u32(in), extra_end));
    }
    std::string name = read_string(in);
    block_end(in, 3 - name.size() % 4, extra_end);
    // Length byte, name and padding together fill a multiple of four: 5 characters give 1 + 5 + 2
    // = 8 bytes, and 3 characters need no padding.
    in.skip(int32_t(3 - name.size() % 4));

    // Tagged blocks fill the rest of the extra data. Each pass moves on by at least the 12 header
    // bytes, so the loop ends even when lengths are zero.
    while (in.tell() < extra_end) {
        if (!read_tag(in, "8BIM")) throw_error("must be 8BIM");
        char block_key[4] = {};
        in.read(block_key, 4);
        const uint64_t length = read_u32(in);
        if (in.tell() > extra_end) throw_error("invalid data");
        const uint64_t end = block_end(in, length, extra_end);
        if (std::memcmp(block_key, "luni", 4) == 0) {
            const uint64_t units = length >= 4 ? read_u32(in) : 0;
            // Four bytes hold the unit count and the rest the text, so a length of 24 allows at
            // most 10 units. This is checked before the string is allocated.
            if (length < 4 || units * 2 > length - 4) throw_error("invalid data");
            std::u16string wide(units, u'\0');
            for (char16_t& u : wide) u = read_u16(in);
            // The Unicode name, when present, replaces the one read from the record.
            name = string_from_wide(wide);
        }
        // Skips unknown blocks whole, and any bytes left over after a name.
        seek_to(in, end);
    }
    frame.name = name;

    frame.properties["Mode"] = string_format("%s (%s)", key, ModeName(key));
    // Integer division rounds down: 128 gives 50% and 254 gives 99%.
    frame.properties["Opacity"] = string_format("%d (%d%%)", opacity, opacity * 100 / 255);
    frame.properties["Visible"] = (flags & 2) ? "1" : "0";
    frame.properties["Group"] = clipping != 0 ? "1" : "0";
}

void psd_in::LoadPixelData(stream_in& in, channel_t& channel, Image& target) {
    const size_t width = size_t(target.Width()), height = size_t(target.Height());
    // Besides saving work, this keeps max_element below from being dereferenced on an empty row
    // list.
    if (width == 0 || height == 0) return;
    // Starts zeroed, so pixels that short data does not reach get sample 0.
    std::vector<uint8_t> samples(width * height);
    if (channel.compression == 0) {
        in.read(samples.data(), uint32_t(samples.size()));
    } else if (channel.compression == 1) {
        if (channel.rows.size() != height) throw_runtime_error("psd_in::LoadPixelData", 161);
        // One buffer, sized for the longest row, serves all rows.
        std::vector<uint8_t> packed(
            size_t(*std::max_element(channel.rows.begin(), channel.rows.end())));
        for (size_t y = 0; y < height; ++y) {
            const uint32_t got = in.read(packed.data(), uint32_t(channel.rows[y]));
            // Decodes only the bytes actually read, so a short read does not pick up leftovers of
            // the previous row.
            UnpackBits(samples.data() + y * width, int(width), packed.data(), int(got));
        }
    } else {
        throw_error("invalid comp type");
    }

    uint8_t* pixels = target.Data();
    switch (mode_ & 0xFF) {
        case 1:
            CopyGray(pixels, samples.data(), channel.id, samples.size());
            break;
        case 2:
            CopyIndexed(pixels, samples.data(), channel.id, samples.size(), palette_);
            break;
        case 3:
            CopyRgb(pixels, samples.data(), channel.id, samples.size());
            break;
        default:
            throw_error("invalid color mode");
    }
}

// Below 128, a control byte n announces n + 1 literal bytes; above 128, it repeats the next byte
// 257 - n times; 128 does nothing. For example 02 0A 0B 0C FE 07 unpacks to 0A 0B 0C 07 07 07.
// Output that the input does not reach is left as it was.
void psd_in::UnpackBits(uint8_t* out, int outLength, const uint8_t* in, int inLength) {
    int o = 0, i = 0;
    while (i < inLength && o < outLength) {
        const int n = in[i++];
        if (n < 128) {
            // Cut to what both buffers still hold. The input index still advances by the full n +
            // 1, so a truncated literal ends the loop.
            const int run = std::min({n + 1, outLength - o, inLength - i});
            std::memcpy(out + o, in + i, size_t(run));
            o += run;
            i += n + 1;
        } else if (n > 128) {
            if (i >= inLength) break;
            const int run = std::min(257 - n, outLength - o);
            std::memset(out + o, in[i++], size_t(run));
            o += run;
        }
    }
}

void psd_in::CopyRgb(uint8_t* pixels, const uint8_t* samples, uint16_t id, size_t count) {
    // R, G, B channels land in bytes 2, 1, 0 of B, G, R, A pixels.
    int byte;
    switch (id) {
        case 0:
            byte = 2;
            break;
        case 1:
            byte = 1;
            break;
        case 2:
            byte = 0;
            break;
        case transparency_channel:
            byte = 3;
            break;
        default:
            // Other ids have no place in the pixel and leave it unchanged.
            return;
    }
    for (size_t i = 0; i < count; ++i) pixels[4 * i + byte] = samples[i];
}

// One sample goes to all three colour bytes. Ids 1 and 2 are ignored, although Load still decodes
// them for the merged image.
void psd_in::CopyGray(uint8_t* pixels, const uint8_t* samples, uint16_t id, size_t count) {
    if (id == 0) {
        for (size_t i = 0; i < count; ++i)
            pixels[4 * i] = pixels[4 * i + 1] = pixels[4 * i + 2] = samples[i];
    } else if (id == transparency_channel) {
        for (size_t i = 0; i < count; ++i) pixels[4 * i + 3] = samples[i];
    }
}

void psd_in::CopyIndexed(uint8_t* pixels, const uint8_t* samples, uint16_t id, size_t count,
                         const uint32_t* palette) {
    if (id == 0) {
        // Copies the entry whole, alpha included; on a little-endian machine 0xAARRGGBB lies in
        // memory as B, G, R, A.
        for (size_t i = 0; i < count; ++i) std::memcpy(pixels + 4 * i, &palette[samples[i]], 4);
    } else if (id == transparency_channel) {
        for (size_t i = 0; i < count; ++i) pixels[4 * i + 3] = samples[i];
    }
}

void ReadPsd(Frames& out, stream_in& in) {
    // A fresh reader for each picture, so no palette or mode carries over from the last one.
    psd_in reader;
    reader.Load(out, in);
}
