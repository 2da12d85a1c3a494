// Writes the fixtures of each format as the fuzz targets' seed corpora: DIR/<format>/<n>.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/image/crafted_cases.h"
#include "tests/image/fixture_bytes.h"
#include "tests/image/jpeg_fixture.h"
#include "tests/image/mng_fixture.h"
#include "tests/image/png_fixture.h"
#include "tests/image/psd_fixture.h"

namespace {

// Creates the format's directory first, since ofstream does not make missing parents; a file
// already there under the same index is replaced. Binary mode keeps newline bytes in the fixtures
// as they are.
void write(const std::filesystem::path& dir, const std::string& format, int index,
           const std::string& bytes) {
    std::filesystem::create_directories(dir / format);
    std::ofstream(dir / format / std::to_string(index), std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path dir = argv[1];
    using namespace fixture;
    // One counter runs through the formats, so numbering does not restart per directory: bmp gets
    // 0 to 2, png 3 to 5, jpeg 6 to 8.
    int i = 0;
    // Three 24-bit pixels take 9 bytes, padded to 12 per row, so two rows need 24 bytes.
    write(dir, "bmp", i++,
          bmp_file({.width = 3, .height = 2, .bit_count = 24, .rows = std::string(24, '\x40')}));
    write(dir, "bmp", i++,
          bmp_file({.width = 2, .height = -2, .bit_count = 32, .rows = std::string(16, '\x7F')}));
    // Index 5 lies past the two palette entries, and the explicit length 4 keeps the leading zero
    // byte from ending the string.
    write(dir, "bmp", i++,
          bmp_file({.width = 4,
                    .height = 1,
                    .bit_count = 8,
                    .clr_used = 2,
                    .palette = {0x112233, 0x445566},
                    .rows = std::string("\x00\x01\x05\x01", 4)}));
    write(dir, "png", i++,
          png_file({.width = 4, .color_type = 6, .rows = {std::string(16, '\x33')}}));
    // Nine 2-bit pixels are 18 bits, hence 3 bytes per row.
    write(dir, "png", i++,
          png_file({.width = 9,
                    .height = 7,
                    .bit_depth = 2,
                    .color_type = 0,
                    .interlaced = true,
                    .rows = std::vector<std::string>(7, "\x1B\xE4\x40")}));
    // The row holds indices 0 to 3; two alpha values leave entries 2 and 3 without one.
    write(dir, "png", i++,
          png_file({.width = 4,
                    .bit_depth = 4,
                    .color_type = 3,
                    .rows = {"\x01\x23"},
                    .palette = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                    .palette_alpha = {0, 9},
                    .texts = {{"Title", "t", 0}}}));
    write(dir, "jpeg", i++, jpeg_file({}));
    write(dir, "jpeg", i++, jpeg_file({.width = 16, .height = 16, .kind = jpeg_kind::progressive}));
    write(dir, "jpeg", i++, jpeg_file({.width = 8, .height = 8, .kind = jpeg_kind::grayscale}));
    psd_layer layer{.top = 0, .left = 0, .bottom = 1, .right = 2};
    layer.channels = {{0, 1, "ab"}, {1, 0, "cd"}, {2, 0, "ef"}, {0xFFFF, 1, "gh"}};
    layer.blocks = luni_block(u"name");
    write(dir, "psd", i++, psd_file({.layers = {layer}, .merged = {"ab", "cd", "ef"}}));
    write(dir, "psd", i++,
          psd_file({.mode = 1, .layer_section = false, .merged_compression = 1, .merged = {"ab"}}));
    write(dir, "mng", i++,
          mng_signature() + mhdr(2, 2, 10) + embedded_pixel(1, 2, 3, "x") +
              embedded_pixel(4, 5, 6) + mend());
    for (const crafted_case& c : crafted_cases()) {
        // Without a dot rfind gives npos, and npos + 1 is 0, so the whole name is taken.
        const std::string ext = c.name.substr(c.name.rfind('.') + 1);
        // i advances just for cases that are written, so a skipped large file leaves no gap.
        if (c.file.size() < 100000) write(dir, ext == "jpg" ? "jpeg" : ext, i++, c.file);
    }
    return 0;
}
