/*
 * Builds PNG files in memory as strings for tests, by two routes. A description goes through
 * libpng's writer in the order that writer needs: metadata is set and written ahead of the rows,
 * and late text is handed over between the rows and the end of the file. Single chunks are instead
 * assembled by hand with a computed CRC, so a caller can join a signature and chunks into a file
 * of its own making.
 */
#include "tests/image/png_fixture.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "tests/image/fixture_bytes.h"

namespace fixture {

namespace {

void append_fn(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}
// A string in memory has nothing to flush, but a null flush callback would make libpng fall back
// to its stdio one, which treats the io pointer as a FILE.
void no_flush(png_structp) {}

}  // namespace

std::string png_file(const png_desc& desc) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error in a later call jumps back here, where both structs are freed before the
    // failure becomes a C++ exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("fixture png failed");
    }
    png_set_write_fn(png, &out, append_fn, no_flush);
    png_set_IHDR(png, info, desc.width, desc.height, desc.bit_depth, desc.color_type,
                 desc.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // A trailing incomplete triple is dropped: 7 bytes give 2 colours.
    for (size_t i = 0; i + 2 < desc.palette.size(); i += 3)
        palette.push_back({desc.palette[i], desc.palette[i + 1], desc.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!desc.palette_alpha.empty()) {
        png_set_tRNS(png, info, desc.palette_alpha.data(), int(desc.palette_alpha.size()), nullptr);
    } else if (!desc.trns_color.empty()) {
        png_color_16 c{};
        if (desc.trns_color.size() == 1) {
            c.gray = desc.trns_color[0];
        } else {
            c.red = desc.trns_color[0];
            c.green = desc.trns_color[1];
            c.blue = desc.trns_color[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &c);
    }
    if (desc.has_offset) png_set_oFFs(png, info, desc.offset_x, desc.offset_y, desc.offset_unit);
    auto texts_of = [&](bool after) {
        std::vector<png_text> list;
        for (const png_text_entry& t : desc.texts) {
            if (t.after_image != after) continue;
            png_text e{};
            e.compression = t.compression;
            e.key = const_cast<char*>(t.key.c_str());
            e.text = const_cast<char*>(t.text.c_str());
            e.text_length = t.text.size();
            e.itxt_length = t.compression >= PNG_ITXT_COMPRESSION_NONE ? t.text.size() : 0;
            list.push_back(e);
        }
        return list;
    };
    std::vector<png_text> before = texts_of(false), after = texts_of(true);
    if (!before.empty()) png_set_text(png, info, before.data(), int(before.size()));
    png_unknown_chunk unknown{};
    std::string unknown_data = "private bytes";
    if (!desc.private_chunk.empty()) {
        std::copy_n(desc.private_chunk.begin(), 4, unknown.name);
        unknown.data = reinterpret_cast<png_bytep>(unknown_data.data());
        unknown.size = unknown_data.size();
        unknown.location = PNG_HAVE_IHDR;
        // Without this, libpng's writer would drop an unknown chunk whose fourth letter is upper
        // case, the mark for not safe to copy.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
        png_set_unknown_chunks(png, info, &unknown, 1);
    }
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const std::string& r : desc.rows)
        rows.push_back(reinterpret_cast<png_bytep>(const_cast<char*>(r.data())));
    if (desc.interlaced) png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    // png_write_end writes only text that has not been written yet, so these entries land after
    // the image data and the earlier ones are not repeated.
    if (!after.empty()) png_set_text(png, info, after.data(), int(after.size()));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string png_chunk(const std::string& type, const std::string& data) {
    bytes b;
    b.be32(uint32_t(data.size())).raw(type).raw(data);
    // The CRC covers the type and the data but not the length, so it is run over the two pieces in
    // turn. The type must hold at least 4 bytes.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    b.be32(uint32_t(crc));
    return b;
}

std::string png_signature() { return std::string("\x89PNG\r\n\x1A\n", 8); }

}  // namespace fixture
