// Writes the decoder benchmark's inputs into the folder given, so that the benchmark and the
// check that imgdump loads them all see the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/image/decode_inputs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write_decode_inputs DIR\n", stderr);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    for (const bench_image::decode_input& input : bench_image::make_decode_inputs()) {
        std::ofstream file(std::filesystem::path(argv[1]) / input.name, std::ios::binary);
        file.write(input.bytes.data(), std::streamsize(input.bytes.size()));
        if (!file) return 1;
    }
    return 0;
}
