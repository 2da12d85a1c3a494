/*
 * Builds the file in one growing string: the header and loop chunks, then each frame's FRAM
 * directly before the PNG chunks it times. put_chunk frames the chunks laid out here, while
 * WritePng delivers picture chunks already framed, which are copied through.
 */
#include "demo/gen/mng_writer.h"

#include <zlib.h>

#include "base/buffer_io.h"
#include "demo/gen/big_endian.h"
#include "image/png_file.h"

namespace mkdemo {

namespace {

void put_chunk(big_endian& out, const char* type, const std::string& data) {
    out.u32(uint32_t(data.size())).raw(type).raw(data);
    // The checksum covers type and data but not the length.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    out.u32(uint32_t(crc));
}

constexpr size_t png_signature_size = 8;

}  // namespace

std::string write_mng(int width, int height, const std::vector<mng_frame>& frames) {
    big_endian out;
    out.raw("\x8AMNG\r\n\x1A\n");
    big_endian header;
    header.u32(uint32_t(width)).u32(uint32_t(height)).u32(1000);
    header.u32(0).u32(uint32_t(frames.size())).u32(0).u32(0);
    put_chunk(out, "MHDR", header.str());
    big_endian term;
    term.u8(3).u8(0).u32(0).u32(0x7FFFFFFF);
    put_chunk(out, "TERM", term.str());
    for (const mng_frame& frame : frames) {
        big_endian fram;
        // The zero after the name ends it, so a name containing a zero byte would shift the fields
        // behind it.
        fram.u8(1).raw(frame.name).u8(0).u8(2).u8(0).u8(0).u8(0).u32(uint32_t(frame.delay_ms));
        put_chunk(out, "FRAM", fram.str());
        buffer_io png;
        WritePng(frame.picture, png, true);
        const auto& bytes = png.bytes();
        out.raw(std::string(bytes.begin() + png_signature_size, bytes.end()));
    }
    put_chunk(out, "MEND", "");
    return out.str();
}

}  // namespace mkdemo
