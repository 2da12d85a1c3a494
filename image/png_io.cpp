/*
 * Decodes PNG data from a stream into 4-byte B, G, R, A frames and encodes frames back. A reader
 * runs ReadInfo, then Load; a writer takes an optional Compress before Save. libpng moves bytes
 * through read_fn and write_fn, whose exceptions wait in pending_ until raise_failure rethrows
 * them after the jump. Vectors are built outside the guarded bodies, because a jump would skip
 * their destructors.
 */
#include "image/png_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "base/error.h"
#include "image/decode_budget.h"

png_io::png_io(direction way, const stream_base* stream) : way_(way), stream_(stream) {
    png_ = way == direction::reading
               ? png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)
               : png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png_) info_ = png_create_info_struct(png_);
    // The destructor doesn't run for an object whose constructor throws, so whatever was created
    // is released here.
    if (!png_ || !info_) {
        destroy();
        throw_error("can't create png struct");
    }
    png_set_error_fn(png_, this, error_fn, warning_fn);
}

png_io::~png_io() { destroy(); }

void png_io::destroy() {
    if (!png_) return;
    if (way_ == direction::reading) {
        png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    } else {
        png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    }
    png_ = nullptr;
    info_ = nullptr;
}

// The error pointer was registered as a png_io*, the I/O pointer as a png_in* or png_out*. Those
// classes add a virtual destructor the base lacks, so the addresses may differ and each void* must
// be cast back to the type it was set from.
png_io* png_io::holder_of(png_structp png) { return static_cast<png_io*>(png_get_error_ptr(png)); }

void png_io::keep_exception(png_structp png) {
    if (png_io* self = holder_of(png)) self->pending_ = std::current_exception();
}

void png_io::jump_back(png_structp png) { png_longjmp(png, 1); }

// A kept exception wins over message_. The exchange empties pending_ before rethrowing, so a later
// libpng error on the same object can't raise the old exception again.
void png_io::raise_failure() {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
    throw_error("png error: %s %s", stream_ ? stream_->name() : "-", message_);
}

void png_io::error_fn(png_structp png, png_const_charp message) {
    if (png_io* self = holder_of(png)) {
        std::snprintf(self->message_, sizeof self->message_, "%s", message ? message : "");
    }
    png_longjmp(png, 1);
}

void png_io::warning_fn(png_structp png, png_const_charp message) {
    png_io* self = holder_of(png);
    log_error("png warning: %s %s", self && self->stream_ ? self->stream_->name() : "-",
              message ? message : "");
}

// Reading.

png_in::png_in(stream_in& in) : png_io(direction::reading, &in), in_(&in) {
    png_set_read_fn(png_, this, read_fn);
    // Profiles in files made by paint programs often fail libpng's sRGB check; the check
    // only produces warnings for pictures that load the same either way.
    png_set_option(png_, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
}

// left_, header_ and filled_ persist between calls, so a header may arrive split over several
// reads. For a tEXt chunk declaring 1000 bytes, left_ becomes 1004; with nothing more in this
// buffer and 500 bytes left in the stream, 1004 > 500 reports it.
bool png_in::chunk_tracker::overlong_chunk(const uint8_t* data, size_t count, uint64_t after) {
    while (count > 0) {
        if (left_ > 0) {
            const size_t step = size_t(std::min<uint64_t>(left_, count));
            left_ -= step;
            data += step;
            count -= step;
            continue;
        }
        const size_t step = std::min(sizeof header_ - filled_, count);
        std::memcpy(header_ + filled_, data, step);
        filled_ += step;
        data += step;
        count -= step;
        if (filled_ < sizeof header_) continue;
        filled_ = 0;
        const uint64_t length =
            uint64_t(header_[0]) << 24 | header_[1] << 16 | header_[2] << 8 | header_[3];
        left_ = length + 4;  // data and CRC
        // Bit 0x20 is the lower-case bit of the type's first letter: 't' (0x74) has it, 'I' (0x49)
        // doesn't, so IDAT isn't reported whatever its length.
        const bool ancillary = (header_[4] & 0x20) != 0;
        if (ancillary && left_ > count + after) return true;
    }
    return false;
}

void png_in::read_fn(png_structp png, png_bytep data, size_t length) {
    auto* self = static_cast<png_in*>(png_get_io_ptr(png));
    bool short_read = false;
    bool raised = false;
    try {
        if (!self || !self->in_) throw_runtime_error("read_fn", 27);
        short_read = length > UINT32_MAX || self->in_->read(data, uint32_t(length)) != length;
        if (!short_read && self->chunks_.overlong_chunk(data, length, self->in_->remaining())) {
            // Where reading the chunk would have left the stream.
            self->in_->seek(self->in_->size());
            short_read = true;
        }
    } catch (...) {
        keep_exception(png);
        raised = true;
    }
    if (raised) jump_back(png);
    if (short_read) png_error(png, "Read Error");
}

void png_in::ReadInfo() {
    guarded([&] { png_read_info(png_, info_); });
}

// Call before ReadInfo. libpng and the tracker must both be told: otherwise the tracker would take
// the first chunk's 8-byte header for the signature and then read lengths out of chunk data.
void png_in::SetSigBytes() {
    png_set_sig_bytes(png_, 8);
    chunks_.skip_signature();
}

// png_read_update_info applies the conversions Load registered, so this must run after them and
// before rows are read. The charge comes before Create: if it throws, no store has been made.
void png_in::create_store(Frame& out) {
    png_uint_32 width = 0, height = 0;
    guarded([&] {
        png_read_update_info(png_, info_);
        width = png_get_image_width(png_, info_);
        height = png_get_image_height(png_, info_);
    });
    if (width == 0 || height == 0) throw_error("invalid IHDR");
    charge_decoded_pixels(width, height);
    out.Create(4, int(width), int(height));
}

void png_in::read_rows(uint8_t* base, int rows_count, size_t bytes_per_row) {
    std::vector<png_bytep> rows(static_cast<size_t>(rows_count));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = base + i * bytes_per_row;
    guarded([&] {
        png_read_image(png_, rows.data());
        // Text chunks after the image data are collected into the same info structure.
        png_read_end(png_, info_);
    });
}

// The entries in text belong to info_, so keys and values are copied out. A repeated keyword keeps
// its last value, and a file without an offset chunk gives 0, 0.
void png_in::take_metadata(Frame& out) {
    png_textp text = nullptr;
    int count = 0;
    png_int_32 x = 0, y = 0;
    guarded([&] {
        x = png_get_x_offset_pixels(png_, info_);
        y = png_get_y_offset_pixels(png_, info_);
        png_get_text(png_, info_, &text, &count);
    });
    out.x = x;
    out.y = y;
    for (int i = 0; i < count; ++i) {
        // International text is not part of what the engine reads.
        if (text[i].compression != PNG_TEXT_COMPRESSION_NONE &&
            text[i].compression != PNG_TEXT_COMPRESSION_zTXt) {
            continue;
        }
        out.properties[text[i].key] = std::string(text[i].text, text[i].text_length);
    }
}

// Expects ReadInfo to have run. Together the conversions bring each PNG colour type to four 8-bit
// channels, matching the store: without png_set_strip_16, a 16-bit RGBA pixel would take 8 bytes
// and rows would overrun it. Pictures with no transparency get alpha 255.
void png_in::Load(Frame& out) {
    png_byte color_type = 0;
    guarded([&] {
        png_set_strip_16(png_);
        png_set_expand_gray_1_2_4_to_8(png_);
        png_set_palette_to_rgb(png_);
        png_set_gray_to_rgb(png_);
        png_set_tRNS_to_alpha(png_);
        png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png_);
        png_set_interlace_handling(png_);
    });
    create_store(out);
    read_rows(out.Data(), out.Height(), size_t(out.Pitch()));
    guarded([&] { color_type = png_get_color_type(png_, info_); });
    out.alpha = (color_type & PNG_COLOR_MASK_ALPHA) != 0;
    take_metadata(out);
}

void ReadPng(Frames& out, stream_in& in) {
    out.frames.resize(1);
    png_in reader(in);
    reader.ReadInfo();
    reader.Load(out.frames[0]);
}

// Writing.

png_out::png_out(stream_out& out) : png_io(direction::writing, &out), out_(&out) {
    png_set_write_fn(png_, this, write_fn, flush_fn);
}

void png_out::write_fn(png_structp png, png_bytep data, size_t length) {
    auto* self = static_cast<png_out*>(png_get_io_ptr(png));
    bool raised = false;
    try {
        if (!self || !self->out_) throw_runtime_error("write_fn", 32);
        self->out_->write(data, uint32_t(length));
    } catch (...) {
        keep_exception(png);
        raised = true;
    }
    if (raised) jump_back(png);
}

// Needed although it does nothing: given a null flush callback, libpng falls back to its own,
// which treats the I/O pointer as a FILE*.
void png_out::flush_fn(png_structp) {}

void png_out::Compress() {
    guarded([&] {
        png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_set_compression_level(png_, 9);
    });
}

namespace {

int color_type_for(int bpp) {
    switch (bpp) {
        case 1:
            return PNG_COLOR_TYPE_GRAY;
        case 2:
            return PNG_COLOR_TYPE_GRAY_ALPHA;
        case 3:
            return PNG_COLOR_TYPE_RGB;
        case 4:
            return PNG_COLOR_TYPE_RGB_ALPHA;
        default:
            throw_error("invalid channel");
    }
}

}  // namespace

// The colour type is settled before anything reaches the stream, so an unsupported channel count
// throws with no output written. rows only points into frame, whose pixels must stay in place
// until the image is written.
void png_out::Save(const Frame& frame) {
    guarded([&] { png_set_bgr(png_); });
    const int color_type = color_type_for(frame.Bpp());

    std::vector<png_text> texts;
    texts.reserve(frame.properties.size());
    for (const auto& [key, value] : frame.properties) {
        png_text entry{};
        entry.compression = PNG_TEXT_COMPRESSION_NONE;
        entry.key = const_cast<char*>(key.c_str());
        entry.text = const_cast<char*>(value.data());
        entry.text_length = value.size();
        texts.push_back(entry);
    }
    std::vector<png_bytep> rows(size_t(frame.Height()));
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = const_cast<png_bytep>(frame.Data()) + i * size_t(frame.Pitch());
    }

    guarded([&] {
        png_set_IHDR(png_, info_, png_uint_32(frame.Width()), png_uint_32(frame.Height()), 8,
                     color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        // A 0, 0 offset needs no chunk, since take_metadata reads a missing one as 0, 0.
        if (frame.x != 0 || frame.y != 0)
            png_set_oFFs(png_, info_, frame.x, frame.y, PNG_OFFSET_PIXEL);
        if (!texts.empty()) png_set_text(png_, info_, texts.data(), int(texts.size()));
        png_write_info(png_, info_);
        png_write_image(png_, rows.data());
        png_write_end(png_, info_);
    });
}

void WritePng(const Frame& frame, stream_out& out, bool compress) {
    png_out writer(out);
    if (compress) writer.Compress();
    writer.Save(frame);
}

void WritePng(const Image& image, stream_out& out, bool compress) {
    // Only the Image part is assigned; offset and properties keep Frame's defaults.
    Frame frame;
    static_cast<Image&>(frame) = image;
    WritePng(frame, out, compress);
}
