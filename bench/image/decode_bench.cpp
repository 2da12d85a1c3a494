// Loading through ReadFrames against a direct decode of the same bytes with the libraries'
// own memory readers; both sides allocate their output each iteration.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/buffer.h"
#include "base/memory_stream.h"
#include "bench/image/benchmark_groups.h"
#include "image/load.h"

namespace {

// Reads the whole file in binary mode, so no byte is translated on the way. A missing file throws,
// so that an empty string is never timed as if it were a picture.
std::string input(const std::string& name) {
    std::ifstream file(std::filesystem::path(DECODE_INPUTS_DIR) / name, std::ios::binary);
    if (!file) throw std::runtime_error("missing bench input " + name);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The file is read before the loop, so disk time is not measured. Stream and Frames are built and
// destroyed inside it, so allocation and release count, as they do in the direct decoders.
void load_with_read_frames(benchmark::State& state, const std::string& name) {
    const std::string bytes = input(name);
    for (auto _ : state) {
        memory_in in(bytes.data(), uint32_t(bytes.size()));
        Frames frames;
        ReadFrames(frames, in);
        benchmark::DoNotOptimize(frames.frames.data());
    }
    // Throughput counts encoded bytes, so both sides of a pair are measured in the same unit.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// A read cursor over borrowed bytes: the string must outlive the decode, and position never passes
// its size.
struct png_memory {
    const std::string* bytes;
    size_t position;
};

void png_memory_read(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<png_memory*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp in direct_png, so the copy below never
    // runs past the end.
    if (source->position + length > source->bytes->size()) png_error(png, "Read Error");
    std::memcpy(out, source->bytes->data() + source->position, length);
    source->position += length;
}

// libpng by hand with the reader's transformations into a fresh page-allocated store.
void direct_png(benchmark::State& state, const std::string& name) {
    const std::string bytes = input(name);
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Both have destructors, so they are declared before setjmp: jumping back over their
        // construction would be undefined behaviour.
        Buffer pixels;
        std::vector<png_bytep> rows;
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            state.SkipWithError("png failed");
            break;
        }
        png_memory source{&bytes, 0};
        png_set_read_fn(png, &source, png_memory_read);
        png_read_info(png, info);
        // Together these turn any PNG into 8-bit BGRA, four bytes a pixel, which the buffer size
        // below relies on. The 0xFF filler applies only to pictures without alpha, such as
        // rgb.png. All must be requested before png_read_update_info, which recomputes the row
        // layout.
        png_set_strip_16(png);
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_palette_to_rgb(png);
        png_set_gray_to_rgb(png);
        png_set_tRNS_to_alpha(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        pixels.Create(4 * w * h);
        rows.resize(h);
        // Rows lie top to bottom without padding: at width 1280, row 2 starts at byte 10240.
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + size_t(4) * w * y;
        png_read_image(png, rows.data());
        png_read_end(png, info);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void direct_jpeg(benchmark::State& state, const std::string& name) {
    const std::string bytes = input(name);
    for (auto _ : state) {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr err{};
        // The error manager must be in place before jpeg_create_decompress, which may already
        // report through it. The standard one ends the process on a fatal error, so there is no
        // recovery path here.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&cinfo, TRUE);
        // Set after the header, which fills in the defaults, and before the start, which fixes the
        // output format and size.
        cinfo.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&cinfo);
        Buffer pixels(4 * cinfo.output_width * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            // jpeg_read_scanlines advances output_scanline, so the row pointer is worked out anew
            // each time.
            JSAMPROW row = pixels.data() + size_t(4) * cinfo.output_width * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

constexpr int repetitions = 10;

void register_all() {
    auto add = [](const char* name, void (*fn)(benchmark::State&, const std::string&),
                  const char* file) {
        benchmark::RegisterBenchmark(name, fn, std::string(file))
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
    };
    add("ReadFrames/png_rgba", load_with_read_frames, "rgba.png");
    add("libpng/png_rgba", direct_png, "rgba.png");
    add("ReadFrames/png_rgb", load_with_read_frames, "rgb.png");
    add("libpng/png_rgb", direct_png, "rgb.png");
    add("ReadFrames/jpeg_q90", load_with_read_frames, "q90.jpg");
    add("libjpeg/jpeg_q90", direct_jpeg, "q90.jpg");
    // These three have no direct decode beside them, so they report times but appear in no goal.
    add("ReadFrames/bmp_24", load_with_read_frames, "rgb.bmp");
    add("ReadFrames/psd_packbits", load_with_read_frames, "layers.psd");
    add("ReadFrames/mng_two_frames", load_with_read_frames, "anim.mng");
}

}  // namespace

namespace bench_image {

std::vector<goal> register_loading_benchmarks() {
    register_all();
    // Our loader may cost at most 5% more than decoding the same bytes directly.
    constexpr double near_direct = 1.05;
    // The names must match those in register_all exactly, since a goal whose name has no median
    // prints no line. Example: 10.4 ms against 10.0 ms gives 1.04 and meets the limit.
    return {{"ReadFrames/png_rgba", "libpng/png_rgba", near_direct},
            {"ReadFrames/png_rgb", "libpng/png_rgb", near_direct},
            {"ReadFrames/jpeg_q90", "libjpeg/jpeg_q90", near_direct}};
}

}  // namespace bench_image
