#include "image/jpeg_in.h"

// libjpeg's header needs the standard types declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "base/error.h"
#include "image/decode_budget.h"

namespace {

// A cut file ends as if it were complete: whenever libjpeg wants more than the copy holds it
// is handed an end-of-image marker.
const JOCTET end_of_image[2] = {0xFF, 0xD9};

void init_source_fn(j_decompress_ptr) {}
void term_source_fn(j_decompress_ptr) {}

boolean fill_input_fn(j_decompress_ptr cinfo) {
    cinfo->src->next_input_byte = end_of_image;
    cinfo->src->bytes_in_buffer = sizeof end_of_image;
    return TRUE;
}

void skip_input_fn(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    if (size_t(count) < src->bytes_in_buffer) {
        src->next_input_byte += count;
        src->bytes_in_buffer -= size_t(count);
    } else {
        src->bytes_in_buffer = 0;
    }
}

// libjpeg's error manager, extended with the point to jump back to and the message.
struct jump_error_mgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void error_exit_fn(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<jump_error_mgr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt data that libjpeg steps over) are neither shown nor logged.
void output_message_fn(j_common_ptr) {}

// Owns the decompressor; every library call goes through guarded, so the library's jumps end
// here and become "jpeg error: <message>".
class jpeg_decoder {
public:
    jpeg_decoder(const JOCTET* data, size_t size) {
        cinfo_.err = jpeg_std_error(&err_.pub);
        err_.pub.error_exit = error_exit_fn;
        err_.pub.output_message = output_message_fn;
        source_.next_input_byte = data;
        source_.bytes_in_buffer = size;
        source_.init_source = init_source_fn;
        source_.fill_input_buffer = fill_input_fn;
        source_.skip_input_data = skip_input_fn;
        source_.resync_to_restart = jpeg_resync_to_restart;
        source_.term_source = term_source_fn;
    }
    ~jpeg_decoder() { jpeg_destroy_decompress(&cinfo_); }
    jpeg_decoder(const jpeg_decoder&) = delete;
    jpeg_decoder& operator=(const jpeg_decoder&) = delete;

    // Body: libjpeg calls and trivially destructible locals only.
    template <class Body>
    void guarded(Body&& body) {
        if (setjmp(err_.jump) == 0) {
            body();
            return;
        }
        throw_error("jpeg error: %s", err_.message);
    }

    jpeg_decompress_struct& cinfo() { return cinfo_; }
    jpeg_source_mgr* source() { return &source_; }

private:
    // Zeroed, so destroying it before jpeg_create_decompress ran is harmless.
    jpeg_decompress_struct cinfo_{};
    jump_error_mgr err_{};
    jpeg_source_mgr source_{};
};

}  // namespace

void ReadJpeg(Frames& out, stream_in& in) {
    // Only what lies from the current position on belongs to the file.
    std::vector<JOCTET> bytes(in.remaining());
    bytes.resize(in.read(bytes.data(), uint32_t(bytes.size())));

    jpeg_decoder decoder(bytes.data(), bytes.size());
    jpeg_decompress_struct& cinfo = decoder.cinfo();
    decoder.guarded([&] {
        jpeg_create_decompress(&cinfo);
        cinfo.src = decoder.source();
        jpeg_read_header(&cinfo, TRUE);
    });
    // Checked before jpeg_start_decompress, which allocates whole-image buffers for
    // progressive files.
    charge_decoded_pixels(cinfo.image_width, cinfo.image_height);
    decoder.guarded([&] {
        // Straight into the image rows: B, G, R and an alpha byte of 255.
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
    });

    out.frames.resize(1);
    Frame& frame = out.frames[0];
    frame.Create(4, int(cinfo.output_width), int(cinfo.output_height));
    if (!frame.Data()) return;
    decoder.guarded([&] {
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = frame.PixelAt(0, int(cinfo.output_scanline));
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    });
}
