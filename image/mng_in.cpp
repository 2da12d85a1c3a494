/*
 * Reads an MNG stream chunk by chunk and turns it into frames. Each pass takes an 8-byte head. At
 * IHDR it steps back and gives the stream to a mng_in, which decodes the embedded image through
 * libpng. Other chunks are read whole, matched against their CRC and passed to act(), which
 * changes the state that later images and SHOW use: position, delay, name, stored objects and the
 * global palette. A chunk therefore affects only what follows it, and a global PLTE must precede
 * the images that borrow it.
 */
#include "image/mng_in.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <vector>

#include "base/error.h"
#include "image/byte_fields.h"

// The embedded image.

mng_in::mng_in(stream_in& in, const mng_global_palette& global) : png_in(in), global_(&global) {
    SetSigBytes();
    // Unknown chunks follow libpng's safe-to-copy rule without its two warnings each; an
    // unknown critical chunk still fails. PLTE comes to unknown_fn, which may borrow.
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_IF_SAFE, nullptr, 0);
    // libpng takes the names as 5-byte entries, four letters and a NUL; the count passed is in
    // names, not bytes.
    static const png_byte plte[] = {'P', 'L', 'T', 'E', 0};
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_ALWAYS, plte, 1);
    png_set_read_user_chunk_fn(png_, this, unknown_fn);
}

// The number of entries png_set_PLTE accepts for this image: a bit depth of 2 gives 4, a bit depth
// of 8 gives 256.
int mng_in::palette_limit() const {
    // libpng refuses more entries than a palette image's bit depth can index.
    if (png_get_color_type(png_, info_) == PNG_COLOR_TYPE_PALETTE) {
        return 1 << std::min<int>(png_get_bit_depth(png_, info_), 8);
    }
    return PNG_MAX_PALETTE_LENGTH;
}

// Runs inside libpng's chunk callback. An empty chunk selects the global palette and sets
// used_global_, which LoadEmbedded reads later to decide whether the global alpha applies too.
void mng_in::take_palette(const png_unknown_chunk& chunk) {
    png_color entries[PNG_MAX_PALETTE_LENGTH];
    int count;
    const uint8_t* rgb;
    if (chunk.size == 0) {
        used_global_ = true;
        count = global_->count;
        rgb = global_->rgb;
    } else {
        // Only whole triples count: 10 bytes give 3 entries and the last byte is dropped.
        count = int(std::min<size_t>(chunk.size / 3, PNG_MAX_PALETTE_LENGTH));
        rgb = chunk.data;
    }
    // The global palette may be larger than this image can index: with 200 global colours, a 4-bit
    // image takes the first 16.
    count = std::min(count, palette_limit());
    for (int i = 0; i < count; ++i) entries[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    png_set_PLTE(png_, info_, entries, count);
}

// A return of 0 leaves the chunk to the keep rules set in the constructor; 1 tells libpng that it
// has been dealt with.
int mng_in::unknown_fn(png_structp png, png_unknown_chunkp chunk) {
    if (std::memcmp(chunk->name, "PLTE", 4) != 0) return 0;
    auto* self = static_cast<mng_in*>(png_get_user_chunk_ptr(png));
    if (!self) {
        // Thrown and caught on the spot, because a C++ exception must not unwind through libpng's
        // C frames that called this function.
        try {
            throw_runtime_error("mng_in::unknown_fn", 57);
        } catch (...) {
            keep_exception(png);
        }
        jump_back(png);
    }
    self->take_palette(*chunk);
    return 1;
}

// Needs ReadInfo to have run, since the image's colour type, its own tRNS and the borrowed palette
// are all known only from the chunks before the pixels.
void mng_in::LoadEmbedded(Frame& out) {
    bool own_transparency = false;
    png_byte color_type = 0;
    guarded([&] {
        own_transparency = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        color_type = png_get_color_type(png_, info_);
    });
    if (used_global_ && !own_transparency && global_->alpha_count > 0 &&
        color_type == PNG_COLOR_TYPE_PALETTE) {
        load_borrowed_indices(out);
    } else {
        Load(out);
    }
}

// libpng 1.6 ignores a tRNS set after png_read_info in its transformations, so the borrowed
// transparency is applied here: the indices are read as bytes and mapped by hand.
void mng_in::load_borrowed_indices(Frame& out) {
    int limit = 0;
    guarded([&] {
        // Indices of 1, 2 or 4 bits are expanded to a byte each, so a row is exactly width bytes,
        // as the buffer and the stride below assume.
        png_set_packing(png_);
        png_set_interlace_handling(png_);
        limit = palette_limit();
    });
    create_store(out);
    const size_t width = size_t(out.Width()), height = size_t(out.Height());
    std::vector<uint8_t> indices(width * height);
    read_rows(indices.data(), int(height), width);

    const int colours = std::min(global_->count, limit);
    // All 256 values have an entry, so no index byte can read outside the table. An index past the
    // usable colours becomes black, and one past the global alphas is opaque.
    uint32_t table[256];
    for (int i = 0; i < 256; ++i) {
        const uint32_t a = i < global_->alpha_count ? global_->alpha[i] : 0xFF;
        const uint8_t* c = global_->rgb + 3 * i;
        const uint32_t rgb = i < colours ? uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2] : 0;
        // Red 10, green 20, blue 30 with alpha 128 gives 0x800A141E, stored on a little-endian
        // machine as the bytes B, G, R, A.
        table[i] = a << 24 | rgb;
    }
    uint8_t* pixel = out.Data();
    for (uint8_t index : indices) {
        std::memcpy(pixel, &table[index], 4);
        pixel += 4;
    }
    out.alpha = true;
    take_metadata(out);
}

// The chunk loop.

namespace {

// Fields of one chunk's data; reads past its end give 0.
class chunk_fields {
public:
    chunk_fields(const std::vector<uint8_t>& data) : data_(data) {}
    // position_ never exceeds the size, so the subtraction cannot wrap.
    bool has(size_t n) const { return data_.size() - position_ >= n; }
    // A field that does not fit moves the position to the end, so later fields read 0 as well:
    // with 3 bytes left, u32() gives 0 and a following u8() does not pick up the leftovers.
    uint8_t u8() { return has(1) ? data_[position_++] : (position_ = data_.size(), 0); }
    uint16_t u16() {
        return has(2) ? (position_ += 2, be16(&data_[position_ - 2]))
                      : (position_ = data_.size(), 0);
    }
    uint32_t u32() {
        return has(4) ? (position_ += 4, be32(&data_[position_ - 4]))
                      : (position_ = data_.size(), 0);
    }
    int32_t i32() { return int32_t(u32()); }
    void skip(size_t n) { position_ = has(n) ? position_ + n : data_.size(); }
    bool at_end() const { return position_ == data_.size(); }
    // Bytes up to the next NUL (consumed) or the end.
    std::string text() {
        const auto begin = data_.begin() + std::ptrdiff_t(position_);
        const auto nul = std::find(begin, data_.end(), uint8_t(0));
        std::string t(begin, nul);
        position_ = nul == data_.end() ? data_.size() : size_t(nul - data_.begin()) + 1;
        return t;
    }

private:
    // Refers to the caller's buffer, which must stay alive and unchanged in size while fields are
    // read.
    const std::vector<uint8_t>& data_;
    size_t position_ = 0;
};

bool is_type(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Adds as unsigned because signed overflow is undefined; offsets from the file may be any 32-bit
// value.
int32_t wrapping_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// Milliseconds for a number of ticks, computed in 64 bits: 5 ticks of 10 ms give 50, while
// 4,000,000,000 ticks of 10 ms are cut to INT_MAX.
int saturated_delay(uint32_t ticks, int tick_length) {
    const int64_t ms = int64_t(ticks) * tick_length;
    return ms > INT_MAX ? INT_MAX : int(ms);
}

class mng_reader {
public:
    mng_reader(Frames& out, stream_in& in) : out_(out), in_(in) {}

    void run() {
        check_signature();
        while (in_.remaining() >= 8) {
            uint8_t head[8];
            in_.read(head, 8);
            const uint32_t length = be32(head);
            const uint8_t* type = head + 4;
            if (is_type(type, "IHDR")) {
                // Back to the length field, so that the embedded reader sees the IHDR chunk from
                // its start.
                in_.skip(-8);
                embedded_image();
                continue;
            }
            if (!read_checked(type, length)) throw_error("CRC error");
            if (is_type(type, "MEND")) break;
            act(type);
        }
        // At least one frame must follow the loop start. With 3 frames before TERM and none after,
        // loop_start is 3 and this throws.
        if (out_.frames.size() <= size_t(out_.loop_start)) throw_error("empty image(after TERM)");
    }

private:
    void check_signature() {
        static const uint8_t first[4] = {0x8A, 'M', 'N', 'G'}, second[4] = {0x0D, 0x0A, 0x1A, 0x0A};
        uint8_t bytes[4] = {};
        in_.read(bytes, 4);
        if (std::memcmp(bytes, first, 4) != 0) throw_error("signature");
        std::memset(bytes, 0, 4);
        in_.read(bytes, 4);
        if (std::memcmp(bytes, second, 4) != 0) throw_error("signature");
    }

    // The data of a chunk whose length the stream can hold, with its CRC matched; a length
    // past the end counts as a damaged chunk before anything is allocated.
    bool read_checked(const uint8_t* type, uint32_t length) {
        const uint32_t left = in_.remaining();
        // The first test keeps left - 4 from wrapping. With 10 bytes left, a chunk may hold at
        // most 6 bytes of data, as 4 are its CRC.
        if (left < 4 || length > left - 4) return false;
        data_.resize(length);
        in_.read(data_.data(), length);
        uint8_t stored[4];
        in_.read(stored, 4);
        // The CRC covers the type and the data but not the length.
        uLong crc = crc32(0, type, 4);
        crc = crc32(crc, data_.data(), uInt(length));
        return uint32_t(crc) == be32(stored);
    }

    void append(const Frame& frame) {
        if (out_.frames.size() >= max_mng_frames) throw_error("too many frames");
        out_.frames.push_back(frame);
    }

    // Applies the chunk that read_checked left in data_. Types not listed here change nothing.
    void act(const uint8_t* type) {
        chunk_fields f(data_);
        if (is_type(type, "MHDR")) {
            out_.canvas_width = int(f.u32());
            out_.canvas_height = int(f.u32());
            const uint32_t ticks = f.u32();
            // Whole milliseconds per tick: 30 ticks a second give 33. More than 1000 ticks a
            // second give 0, as does a rate of 0, and then every delay is 0.
            tick_length_ = ticks == 0 ? 0 : int(1000 / ticks);
            default_delay_ = current_delay_ = tick_length_;
        } else if (is_type(type, "DEFI")) {
            object_id_ = f.u16();
            do_not_show_ = f.u8();
            f.u8();  // concrete flag
            x_ = f.i32();
            y_ = f.i32();
        } else if (is_type(type, "MOVE")) {
            const int first = f.u16(), last = f.u16();
            const bool relative = f.u8() != 0;
            const int32_t dx = f.i32(), dy = f.i32();
            if (first > last) return;
            // Walks only the ids that exist: with objects 2 and 5, the range 3 to 6 moves just
            // object 5.
            for (auto it = objects_.lower_bound(first); it != objects_.end() && it->first <= last;
                 ++it) {
                Frame& object = it->second;
                object.x = relative ? wrapping_add(object.x, dx) : dx;
                object.y = relative ? wrapping_add(object.y, dy) : dy;
            }
        } else if (is_type(type, "SHOW")) {
            // An empty SHOW shows every stored object.
            int first = 0, last = INT_MAX;
            if (!data_.empty()) {
                first = f.u16();
                // A SHOW with a single id shows that object alone.
                last = f.has(2) ? f.u16() : first;
            }
            if (first > last) return;
            for (auto it = objects_.lower_bound(first); it != objects_.end() && it->first <= last;
                 ++it) {
                // The frame is a copy with the delay in force now, so a later MOVE changes the
                // stored object but not frames already appended.
                Frame copy = it->second;
                copy.delay = current_delay_;
                append(copy);
            }
        } else if (is_type(type, "FRAM")) {
            // Each FRAM starts again from the default delay, so a change lasts until the next FRAM
            // unless its flag is 2, which makes it the new default. The name is replaced too, and
            // an absent one clears it.
            current_delay_ = default_delay_;
            f.u8();  // framing mode
            current_name_ = f.text();
            const uint8_t change_delay = f.u8();
            if (change_delay != 0) {
                f.skip(3);
                current_delay_ = saturated_delay(f.u32(), tick_length_);
                if (change_delay == 2) default_delay_ = current_delay_;
            }
        } else if (is_type(type, "TERM")) {
            out_.loop_start = int(out_.frames.size());
            f.u8();
            f.u8();
            f.u32();
            // Without an iteration maximum (termination actions other than 3) nothing repeats.
            const uint32_t iterations = f.u32();
            out_.loop_count = iterations == 0x7FFFFFFF ? -1 : int(iterations);
        } else if (is_type(type, "PLTE")) {
            if (data_.size() > sizeof global_.rgb) throw_error("invalid PLTE chunk");
            std::copy(data_.begin(), data_.end(), global_.rgb);
            // A shorter palette overwrites only the front of the array, so entries from count on
            // may be left over from an earlier PLTE and must not be used.
            global_.count = int(data_.size() / 3);
        } else if (is_type(type, "tRNS")) {
            if (data_.size() > sizeof global_.alpha) throw_error("invalid tRNS chunk");
            std::copy(data_.begin(), data_.end(), global_.alpha);
            global_.alpha_count = int(data_.size());
        }
    }

    // Decodes one image, then applies the pending DEFI values and the FRAM delay and name. An
    // image can be appended as a frame, stored for SHOW, or both.
    void embedded_image() {
        Frame frame;
        {
            mng_in reader(in_, global_);
            reader.ReadInfo();
            reader.LoadEmbedded(frame);
        }
        frame.x = x_;
        frame.y = y_;
        frame.delay = current_delay_;
        frame.name = current_name_.empty() ? frame.properties["Title"] : current_name_;
        if (do_not_show_ == 0) append(frame);
        // Id 0 means not stored; any other id replaces the object that held it.
        if (object_id_ != 0) objects_[object_id_] = frame;
        // Reset so that a DEFI applies to the next image only.
        object_id_ = 0;
        do_not_show_ = 0;
        x_ = y_ = 0;
    }

    Frames& out_;
    stream_in& in_;
    std::vector<uint8_t> data_;
    mng_global_palette global_;
    // Ordered by id, which the range walks of MOVE and SHOW depend on.
    std::map<int, Frame> objects_;
    int tick_length_ = 0;
    int default_delay_ = 0;
    int current_delay_ = 0;
    std::string current_name_;
    int object_id_ = 0;
    int do_not_show_ = 0;
    int32_t x_ = 0, y_ = 0;
};

}  // namespace

void ReadMng(Frames& out, stream_in& in) { mng_reader(out, in).run(); }
