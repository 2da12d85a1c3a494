// The one search set of game data: packs first (highest version first, equal versions in
// the order added), then loose folders in the order added. Filled once at start-up and only
// searched afterwards, so it takes no lock.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/copy_protect.h"
#include "base/pack_loader.h"
#include "base/proxy_stream.h"

class PackStorage : copy_protect____::protect {
public:
    PackStorage() = default;
    virtual ~PackStorage() = default;

    void AddPath(const std::string& folder);

    // False, and nothing kept, when the file is not a pack of this game and key or cannot be
    // read.
    bool AddPack(const std::string& path, const std::string& key_text);

    // Points `out` at the entry `name` of `folder`; false when no pack and no loose folder
    // holds it, `out` then keeping its old target. Folder and name come from data and saves,
    // so one that could leave the game's folders (rooted, with a drive or "..", or holding a
    // zero byte) is simply not found. A damaged entry raises.
    bool Open(pack_in& out, const std::string& folder, const std::string& name) const;

private:
    struct ByVersion {
        bool operator()(const std::unique_ptr<PackLoader>& a,
                        const std::unique_ptr<PackLoader>& b) const {
            return PackLoader::version_comp(*a, *b);
        }
    };

    // A multiset keeps equal elements in insertion order, which is the order of ties.
    std::multiset<std::unique_ptr<PackLoader>, ByVersion> packs_;
    std::vector<std::string> folders_;
};

// True when `text` (a folder or file name from data) stays inside the folder it is joined to.
bool pack_name_is_confined(const std::string& text);
