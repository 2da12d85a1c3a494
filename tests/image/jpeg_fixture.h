// JPEG fixtures encoded with libjpeg from explicit samples, and libjpeg's own plain decode as
// the reference the reader is compared with.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

enum class jpeg_kind { jfif, exif, no_app0, cmyk_jfif, grayscale, progressive };

struct jpeg_desc {
    int width = 3;
    int height = 2;
    jpeg_kind kind = jpeg_kind::jfif;
    std::vector<uint8_t> samples =
        {};  // R, G, B (1 byte gray, 4 bytes CMYK) per pixel; a pattern when empty
    int quality = 90;
};

std::string jpeg_file(const jpeg_desc& desc);

// Width, height and the R, G, B samples libjpeg decodes with JCS_RGB.
struct rgb_decode {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
rgb_decode jpeg_reference_decode(const std::string& file);

}  // namespace fixture
