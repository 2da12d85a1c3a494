// imgdump [--out DIR] FILE...
// Loads each file as the engine would and prints its frames; with --out, writes the base
// image and every frame as <stem>-base.png and <stem>-<i>.png. Exits 1 if any file failed.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "base/memory_stream.h"
#include "image/load.h"
#include "platform/system/debug.h"
#include "tools/file_bytes.h"
#include "tools/imgdump/dump.h"
#include "tools/png_out.h"

namespace {

bool write_png(const Image& image, const std::filesystem::path& path) {
    if (!image.Data() || tools::write_png_file(image, path)) return true;
    std::fprintf(stderr, "%s: cannot write\n", path.string().c_str());
    return false;
}

bool dump_one(const std::string& path, const std::string& out_dir) {
    std::string bytes, reason;
    if (!tools::read_whole_file(path, bytes, reason)) {
        std::fprintf(stderr, "%s: cannot read (%s)\n", path.c_str(), reason.c_str());
        return false;
    }
    try {
        memory_in in(bytes.data(), uint32_t(bytes.size()));
        in.set_name(path);
        Frames frames;
        ReadFrames(frames, in);
        std::fputs(imgdump::describe(path, frames).c_str(), stdout);
        if (!out_dir.empty()) {
            const std::string stem = std::filesystem::path(path).stem().string();
            bool written = write_png(frames, std::filesystem::path(out_dir) / (stem + "-base.png"));
            for (size_t i = 0; i < frames.frames.size(); ++i) {
                const std::string name = stem + "-" + std::to_string(i) + ".png";
                written =
                    write_png(frames.frames[i], std::filesystem::path(out_dir) / name) && written;
            }
            return written;
        }
        return true;
    } catch (const std::exception&) {
        // The loader has already logged the reader's message and the load error to stderr.
        return false;
    }
}

constexpr const char* usage_text =
    "usage: imgdump [--out DIR] FILE...\n"
    "Prints the frames the engine's image loader makes of each file; with --out, also writes\n"
    "each file's base picture and frames as PNG files into DIR.\n";

}  // namespace

int main(int argc, char** argv) {
    // Log lines go to stderr rather than into an ERROR.txt beside the files.
    platform::set_debugger_attached_override(true);
    std::string out_dir;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (arg == "--out" && i + 1 < argc) {
            out_dir = argv[++i];
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fputs(usage_text, stderr);
        return 2;
    }
    bool all_loaded = true;
    for (const std::string& file : files) {
        try {
            all_loaded = dump_one(file, out_dir) && all_loaded;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
            all_loaded = false;
        }
    }
    return all_loaded ? 0 : 1;
}
