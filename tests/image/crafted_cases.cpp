/*
 * Builds the list of malformed or oversized files, each paired with the log line its reader must
 * produce. Most start from a valid fixture in which one length, size or count is changed, so that
 * the intended check is the one that fires. The small builders at the top supply those fixtures,
 * and crafted_cases adds the cases format by format. Its callers use a case's name as the stream
 * or file name, so names must be unique and usable as file names.
 */
#include "tests/image/crafted_cases.h"

#include <climits>

#include "tests/image/fixture_bytes.h"
#include "tests/image/jpeg_fixture.h"
#include "tests/image/mng_fixture.h"
#include "tests/image/png_fixture.h"
#include "tests/image/psd_fixture.h"

namespace fixture {

namespace {

std::string jpeg_of_size(uint16_t width, uint16_t height) {
    std::string file = jpeg_file({});
    // The marker is followed by two bytes of length and one of precision, which puts the height at
    // offset 5 and the width at 7, high byte first. The fixture must contain a baseline frame
    // header for this to work. The compressed data still belongs to the small picture.
    const size_t sof = file.find("\xFF\xC0");
    file[sof + 5] = char(height >> 8);
    file[sof + 6] = char(height);
    file[sof + 7] = char(width >> 8);
    file[sof + 8] = char(width);
    return file;
}

std::string psd_layer_file(const psd_layer& layer) {
    return psd_file({.layers = {layer}, .merged = {"\x01\x02", "\x01\x02", "\x01\x02"}});
}

psd_layer one_pixel_layer() {
    psd_layer l{.top = 0, .left = 0, .bottom = 1, .right = 1};
    // Tests clear or extend this layer, so it has to be valid as it stands: a 1×1 rectangle with
    // one byte for each of the channels 0, 1 and 2.
    l.channels = {{0, 0, "\x01"}, {1, 0, "\x02"}, {2, 0, "\x03"}};
    return l;
}

std::string mng_defi_hidden(uint16_t id) {
    bytes b;
    // The fields are the object id, the do-not-show flag set to 1, the concrete flag and the x and
    // y position. Hidden objects give no frame when they are defined, only when a SHOW chunk names
    // them.
    b.be16(id).u8(1).u8(0).be32(0).be32(0);
    return png_chunk("DEFI", b);
}

}  // namespace

std::vector<crafted_case> crafted_cases() {
    std::vector<crafted_case> cases;
    struct bmp_case {
        const char* name;
        int32_t width, height;
        const char* line;
    };
    const bmp_case bmps[] = {{"bmp-width-minus-1.bmp", -1, 1, "windows error: Buffer::Create["},
                             {"bmp-width-2-30-plus-1.bmp", 0x40000001, 1, "image too large"},
                             {"bmp-height-int-min.bmp", 1, INT_MIN, "image too large"}};
    for (const bmp_case& b : bmps) {
        cases.push_back({b.name, bmp_file({.width = b.width, .height = b.height}), b.line, "[54]"});
    }

    bytes ihdr;
    // A million by a million pixels, 8 bits per sample, colour type 2 (RGB). The IDAT content "x"
    // is no valid zlib stream, so the size has to be refused before any decompression.
    ihdr.be32(1000000).be32(1000000).u8(8).u8(2).u8(0).u8(0).u8(0);
    cases.push_back(
        {"png-ihdr-10-6.png",
         png_signature() + png_chunk("IHDR", ihdr) + png_chunk("IDAT", "x") + png_chunk("IEND", ""),
         "image too large", ""});
    // libpng would allocate the declared length of a text chunk before finding it missing.
    bytes text_header;
    // The length is below the 2^31 - 1 that PNG permits, so it is not invalid in itself. Only 59
    // bytes follow the chunk type.
    text_header.be32(0x70000000).raw("tEXtTitle").u8(0).raw("abc");
    // The first 8 bytes of the header data, width and height, become 4 and 1 to get past the size
    // check. The explicit length of 8 is needed because the literal contains zero bytes.
    cases.push_back({"png-text-length.png",
                     png_signature() +
                         png_chunk("IHDR", std::string(ihdr).replace(
                                               0, 8, std::string("\0\0\0\4\0\0\0\1", 8))) +
                         text_header.str() + std::string(50, '\0'),
                     "png error: png-text-length.png Read Error", ""});
    // 65500 is the largest dimension libjpeg accepts, so the refusal has to come from the reader's
    // own limit: the pixels would take about 17 GB.
    cases.push_back({"jpeg-sof-65500.jpg", jpeg_of_size(65500, 65500), "image too large", ""});
    cases.push_back({"jpeg-cmyk-jfif.jpg", jpeg_file({.kind = jpeg_kind::cmyk_jfif}),
                     "jpeg error: Unsupported color conversion request", ""});

    // 2^31 becomes negative when it is held in a signed 32-bit integer.
    cases.push_back({"psd-width-2-31.psd",
                     psd_file({.width = 0x80000000u, .height = 1, .layer_section = false}),
                     "image too large", ""});
    // 30000 is the largest side a PSD may have, so each dimension is legal and only the product,
    // 3.6 billion bytes, is too large.
    cases.push_back(
        {"psd-30000-raw.psd",
         psd_file({.width = 30000, .height = 30000, .layer_section = false, .header_channels = 3}),
         "image too large", ""});
    bytes embedded_ihdr;
    embedded_ihdr.be32(100000).be32(100000).u8(8).u8(2).u8(0).u8(0).u8(0);
    cases.push_back({"mng-ihdr-100000.mng",
                     mng_signature() + png_chunk("IHDR", embedded_ihdr) + png_chunk("IDAT", "x") +
                         png_chunk("IEND", ""),
                     "image too large", ""});

    // Two stores of one file draw on one budget: a 16384² store alone is exactly the budget
    // and fits, so only the four bytes of the 1×1 store before it push it over.
    cases.push_back({"psd-layer-then-merged-budget.psd",
                     psd_file({.width = 16384,
                               .height = 16384,
                               .layers = {one_pixel_layer()},
                               .header_channels = 3}),
                     "image too large", ""});
    bytes budget_ihdr;
    // The MNG counterpart: the embedded pixel charges its 4 bytes first, and the second object
    // alone would fit exactly.
    budget_ihdr.be32(16384).be32(16384).u8(8).u8(2).u8(0).u8(0).u8(0);
    cases.push_back({"mng-two-objects-budget.mng",
                     mng_signature() + embedded_pixel(1, 2, 3) + png_chunk("IHDR", budget_ihdr) +
                         png_chunk("IDAT", "x") + png_chunk("IEND", ""),
                     "image too large", ""});

    psd_layer reversed = one_pixel_layer();
    // Right minus left gives a width of -1. The channels are dropped so that the rectangle is all
    // that can be refused.
    reversed.left = 5;
    reversed.right = 4;
    reversed.channels.clear();
    cases.push_back({"psd-right-before-left.psd", psd_layer_file(reversed),
                     "windows error: Buffer::Create[", ""});

    psd_layer luni = one_pixel_layer();
    bytes huge_count;
    // The count promises 0x7FFFFFFF UTF-16 units but one follows. Doubled to bytes it is
    // 0xFFFFFFFE, or -2 as a signed 32-bit number.
    huge_count.be32(0x7FFFFFFF).be16('a');
    luni.blocks = psd_block("luni", huge_count);
    cases.push_back({"psd-luni-count.psd", psd_layer_file(luni), "invalid data", ""});
    psd_layer wrapping = one_pixel_layer();
    // The block length 0xFFFFFFFC acts as -4 in 32-bit arithmetic: added to the offset 12 just
    // after this header it gives 8, a step backwards that a plain end check would accept.
    wrapping.blocks = std::string("8BIMlsct\xFF\xFF\xFF\xFC", 12);
    cases.push_back({"psd-wrapping-block.psd", psd_layer_file(wrapping), "invalid data", ""});
    psd_layer mask = one_pixel_layer();
    mask.raw_mask_length = true;
    mask.mask_length = 0x80000000u;
    cases.push_back({"psd-mask-length.psd", psd_layer_file(mask), "invalid data", ""});
    // The image itself needs only 120000 bytes and passes the size limit. With compression 1,
    // though, a table of two-byte row lengths for 65535 × 30000 rows comes first, nearly 4 GB that
    // the file does not have.
    cases.push_back({"psd-65535-channels.psd",
                     psd_file({.width = 1,
                               .height = 30000,
                               .layer_section = false,
                               .merged_compression = 1,
                               .header_channels = 65535}),
                     "invalid data", ""});

    bytes cut;
    // Position 16 is the 8-byte signature plus the length and type of the first chunk, so the load
    // stops before the chunk's data.
    cut.be32(0xFFFFFFF0).raw("MHDR").zeros(8);
    cases.push_back({"mng-first-length.mng", mng_signature() + cut.str(), "CRC error", "[16]"});
    std::string many = mng_signature() + mhdr(1, 1, 1);
    // 300 hidden pixels cost only 1200 bytes, far below the pixel budget. Each of the 300 SHOW
    // chunks then names all of them, which would make 90000 frames, so a separate limit on frames
    // has to stop it.
    for (int id = 1; id <= 300; ++id)
        many += mng_defi_hidden(uint16_t(id)) + embedded_pixel(1, 2, 3);
    bytes show_all;
    show_all.be16(1).be16(65535);
    for (int i = 0; i < 300; ++i) many += png_chunk("SHOW", show_all);
    cases.push_back({"mng-show-flood.mng", many + mend(), "too many frames", ""});
    return cases;
}

}  // namespace fixture
