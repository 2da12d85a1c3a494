// The decoder benchmark's inputs: a 1280x720 picture with smooth areas, edges and noise, as
// PNG (RGBA and RGB), JPEG (quality 90, 4:2:0), BMP, PSD and MNG.
#pragma once
#include <string>
#include <vector>

namespace bench_image {

struct decode_input {
    std::string name;  // file name in the inputs folder
    std::string bytes;
};

std::vector<decode_input> make_decode_inputs();

}  // namespace bench_image
