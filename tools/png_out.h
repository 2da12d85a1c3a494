// A picture saved as an uncompressed PNG file, for the developer tools' outputs.
#pragma once
#include <filesystem>
#include <fstream>

#include "base/buffer_io.h"
#include "image/image.h"
#include "image/png_file.h"

namespace tools {

// False when the file cannot be written.
inline bool write_png_file(const Image& image, const std::filesystem::path& path) {
    buffer_io png;
    WritePng(image, png, false);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.bytes().data()),
               std::streamsize(png.bytes().size()));
    return bool(file);
}

}  // namespace tools
