// One pack file: checks that it belongs to this game, keeps its index (hashes only, never
// names) and decodes one entry on request. The file is open only while it is being read.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "base/buffer.h"
#include "base/copy_protect.h"
#include "base/pack_format.h"

class file_in;

class PackLoader : copy_protect____::protect {
public:
    PackLoader() = default;
    virtual ~PackLoader() = default;

    // The seed of every key-check word. Computed at compile time, so a pack opened while
    // other units are still being set up never sees it unset.
    static constexpr uint32_t InitSeed() { return pack_hash_seed(); }

    // False when the file is not a pack of this game and key, or cannot be read (the raiser
    // has logged why); nothing escapes.
    bool Open(const std::string& path, const std::string& key_text);

    // Reads the header and the index. False without a message when the magic or the key
    // differs; raises "FIO error: %s" for a cut file and "parity check error" for a damaged
    // index.
    bool LoadIndex(const std::string& path, uint32_t expected_key_check);

    // Decodes the entry `name` of `folder` into `out`; false when the pack does not hold it.
    // Raises for a cut or damaged entry.
    bool Read(const std::string& folder, const std::string& name, Buffer& out) const;

    // Decodes the block at the file's position. The size is checked against the bytes
    // present (on 64-bit offsets, as packs may pass 4 GiB) before anything is allocated.
    void ReadBlock(file_in& in, Buffer& out) const;

    uint32_t version() const { return version_; }

    // Higher versions first, compared unsigned.
    static bool version_comp(const PackLoader& a, const PackLoader& b) {
        return a.version_ > b.version_;
    }

private:
    using Folder = std::map<uint32_t, uint64_t>;

    void ParseIndex(const Buffer& index, uint64_t first_entry);

    std::string path_;
    uint32_t key_check_ = 0;
    uint32_t version_ = 0;
    std::map<uint32_t, Folder> index_;
};
