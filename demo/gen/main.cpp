// ruvima-mkdemo ASSET_DIR FRAME_DIR
// Draws every picture of the demo game into ASSET_DIR (the game's folder layout) and the
// lantern movie's frames into FRAME_DIR. The output depends on nothing but this program.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "demo/gen/pictures.h"

namespace {

bool write_all(const std::filesystem::path& root,
               const std::vector<mkdemo::generated_file>& files) {
    for (const mkdemo::generated_file& file : files) {
        const std::filesystem::path path = root / file.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), std::streamsize(file.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "ruvima-mkdemo: cannot write %s\n", path.string().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: ruvima-mkdemo ASSET_DIR FRAME_DIR\n", stderr);
        return 2;
    }
    try {
        const std::filesystem::path assets = argv[1], frames = argv[2];
        bool ok = write_all(assets, mkdemo::backgrounds());
        ok = write_all(assets, mkdemo::actors()) && ok;
        ok = write_all(assets, mkdemo::masks()) && ok;
        ok = write_all(assets, mkdemo::system_pictures()) && ok;
        ok = write_all(frames, mkdemo::movie_frames()) && ok;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ruvima-mkdemo: %s\n", e.what());
        return 1;
    }
}
