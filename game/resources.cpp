#include "game/resources.h"

#include <cstdint>

#include "base/error.h"
#include "base/fs.h"
#include "base/pack_storage.h"
#include "base/path.h"
#include "game/game_core.h"
#include "pack_key.h"

bool OpenResource(pack_in& stream, const char* folder, const char* name,
                  const std::vector<std::string>& extensions) {
    const PackStorage& packs = pack_storage();
    if (path_extension(name).empty())
        for (const auto& extension : extensions)
            if (packs.Open(stream, folder, path_change_extension(name, extension))) return true;
    return packs.Open(stream, folder, name);
}

bool LoadTextResource(std::string& out, const char* folder, const char* name) {
    pack_in stream;
    if (!OpenResource(stream, folder, name, {"txt"})) return false;
    // The text and a terminating zero must fit a 32-bit size.
    uint64_t size = stream.size();
    if (size + 1 > UINT32_MAX) return false;
    std::string bytes(size_t(size), '\0');
    stream.read(bytes.data(), uint32_t(size));
    out = bytes.c_str();
    return true;
}

void MountPacks() {
    PackStorage& packs = pack_storage();
    std::string folder = path_add_backslash(path_directory(fs_module_path()));
    packs.AddPath(folder);
    for (const auto& name : fs_list_files(folder, "*.dat")) {
        std::string path = path_join(folder, name);
        try {
            // A file that is not a pack of this game answers false and is simply left out.
            packs.AddPack(path, ruvima_pack_key);
        } catch (...) {
            log_error("ロード失敗: %s", path.c_str());
        }
    }
}
