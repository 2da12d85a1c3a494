#include "base/pack_storage.h"

#include "base/file_stream.h"
#include "base/fs.h"
#include "base/memory_stream.h"
#include "base/path.h"
#include "cp932/cp932.h"

bool pack_name_is_confined(const std::string& text) {
    if (!text.empty() && (text[0] == '\\' || text[0] == '/')) return false;
    // Neither ":" nor a zero byte can be a CP932 trail byte, so a byte search is exact.
    if (text.find(':') != std::string::npos) return false;
    if (text.find('\0') != std::string::npos) return false;
    // Components are cut by character, so the trail byte of a character such as 表 (95 5C)
    // before ".." does not make a ".." component.
    size_t begin = 0;
    size_t i = 0;
    auto is_parent = [&](size_t end) { return text.compare(begin, end - begin, "..") == 0; };
    while (i < text.size()) {
        if (text[i] == '\\' || text[i] == '/') {
            if (is_parent(i)) return false;
            begin = ++i;
        } else {
            i += (cp932_is_lead(uint8_t(text[i])) && i + 1 < text.size()) ? 2 : 1;
        }
    }
    return !is_parent(text.size());
}

void PackStorage::AddPath(const std::string& folder) { folders_.push_back(folder); }

bool PackStorage::AddPack(const std::string& path, const std::string& key_text) {
    auto loader = std::make_unique<PackLoader>();
    if (!loader->Open(path, key_text)) return false;
    packs_.insert(std::move(loader));
    return true;
}

bool PackStorage::Open(pack_in& out, const std::string& folder, const std::string& name) const {
    out.set_name(name);
    if (!pack_name_is_confined(folder) || !pack_name_is_confined(name)) return false;

    for (const auto& pack : packs_) {
        Buffer entry;
        if (!pack->Read(folder, name, entry)) continue;
        out.target.reset(new pack_in_cash(entry));
        // Entries report their file's name, as loose files do.
        out.target->set_name(name);
        return true;
    }

    for (const std::string& loose : folders_) {
        std::string directory = path_join(loose, folder);
        if (!fs_is_directory(directory)) continue;
        std::string file = path_join(directory, name);
        if (!fs_is_file(file)) continue;
        out.target.reset(new file_in(file));
        return true;
    }
    return false;
}
