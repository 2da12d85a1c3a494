/*
 * Encodes samples to JPEG and decodes JPEG to RGB in memory, both through libjpeg. The two
 * functions follow the library's fixed order: error handler, create, destination or source,
 * parameters or header, start, rows, finish, destroy. Both install throwing_exit, because
 * libjpeg's default handler would end the process.
 */
#include "tests/image/jpeg_fixture.h"

#include <jpeglib.h>

#include <cstddef>
#include <cstdio>
#include <stdexcept>

namespace fixture {

namespace {

// Test code may simply throw: fixtures are only built from valid descriptions, and a failure ends
// the test.
void throwing_exit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    // libjpeg requires that error_exit does not return to it; the exception meets that.
    throw std::runtime_error(message);
}

}  // namespace

std::string jpeg_file(const jpeg_desc& desc) {
    const int components = desc.kind == jpeg_kind::grayscale   ? 1
                           : desc.kind == jpeg_kind::cmyk_jfif ? 4
                                                               : 3;
    std::vector<uint8_t> samples = desc.samples;
    if (samples.empty()) {
        samples.resize(size_t(desc.width) * desc.height * components);
        // Neighbouring samples differ, so swapped channels show up. For i = 7: 371 + 11 = 382, and
        // the low byte is 126.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = uint8_t((i * 53 + (i / 7) * 11) & 0xFF);
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    // jpeg_std_error fills in the whole handler table, so the override has to follow it, and it
    // precedes the create call because that can already report an error.
    err.error_exit = throwing_exit;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A null buffer lets libjpeg allocate the output with malloc and grow it; the caller has to
    // free it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(desc.width);
    cinfo.image_height = JDIMENSION(desc.height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // Derives the file's colour space from in_color_space, so that must be set before. It also
    // resets quality and the JFIF switch, so those come after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, desc.quality, TRUE);
    if (desc.kind == jpeg_kind::progressive) jpeg_simple_progression(&cinfo);
    // The defaults switch the JFIF header off for CMYK, so cmyk_jfif depends on this assignment.
    cinfo.write_JFIF_header =
        desc.kind == jpeg_kind::exif || desc.kind == jpeg_kind::no_app0 ? FALSE : TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    if (desc.kind == jpeg_kind::exif) {
        static const uint8_t exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42,
                                       0,   8,   0,   0,   0, 0, 0,   0,   0};
        // Extra markers have to be written after the start call and before the first row.
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof exif);
    }
    const size_t stride = size_t(desc.width) * components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = samples.data() + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Size and buffer are final only after the finish call, and the bytes are copied before the
    // buffer is freed.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

rgb_decode jpeg_reference_decode(const std::string& file) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = throwing_exit;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    jpeg_read_header(&cinfo, TRUE);
    // Has to sit between reading the header, which sets a default, and the start call. Grayscale
    // files are thereby expanded to three equal samples.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    rgb_decode out;
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.rgb.resize(size_t(out.width) * out.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgb.data() + cinfo.output_scanline * size_t(out.width) * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

}  // namespace fixture
