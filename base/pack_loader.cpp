#include "base/pack_loader.h"

#include <cstring>
#include <exception>

#include "base/error.h"
#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "base/pack_format.h"

namespace {

constexpr uint32_t hash_seed = PackLoader::InitSeed();

uint32_t little_endian_word(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A short read inside a pack means it was cut or damaged; the message names the pack.
void read_exactly(stream_in& in, void* buffer, uint32_t count) {
    if (in.read(buffer, count) != count) throw_error("FIO error: %s", in.name());
}

bool read_word(memory_in& in, uint32_t& word) {
    uint8_t bytes[4];
    if (in.read(bytes, 4) != 4) return false;
    word = little_endian_word(bytes);
    return true;
}

}  // namespace

bool PackLoader::Open(const std::string& path, const std::string& key_text) {
    try {
        return LoadIndex(path, pack_key_check(hash_seed, key_text));
    } catch (const std::exception&) {
        // Already logged by whoever raised it.
        return false;
    }
}

bool PackLoader::LoadIndex(const std::string& path, uint32_t expected_key_check) {
    file_in in(path);
    path_ = path;

    uint8_t magic[8];
    if (in.read(magic, 8) != 8 || std::memcmp(magic, pack_magic.data(), 8) != 0) return false;
    uint8_t words[8];
    read_exactly(in, words, 8);
    key_check_ = little_endian_word(words);
    version_ = little_endian_word(words + 4);
    if (key_check_ != expected_key_check) return false;

    Buffer index;
    ReadBlock(in, index);
    ParseIndex(index, pack_header_size + pack_block_header_size + index.size());
    return true;
}

void PackLoader::ParseIndex(const Buffer& index, uint64_t first_entry) {
    memory_in records(index.data(), index.size());
    uint64_t offset = first_entry;
    uint32_t folder_hash;
    uint32_t count;
    // A count larger than the payload ends at the payload's end: every complete entry before
    // the cut is kept.
    while (read_word(records, folder_hash) && read_word(records, count)) {
        Folder& folder = index_[folder_hash];
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t file_hash;
            uint32_t size;
            if (!read_word(records, file_hash) || !read_word(records, size)) return;
            // A repeated hash keeps the first entry, but its bytes are still in the file.
            folder.emplace(file_hash, offset);
            offset += pack_block_header_size + uint64_t(size);
        }
    }
}

bool PackLoader::Read(const std::string& folder, const std::string& name, Buffer& out) const {
    auto found_folder = index_.find(pack_name_hash(key_check_, folder));
    if (found_folder == index_.end()) return false;
    auto found_file = found_folder->second.find(pack_name_hash(key_check_, name));
    if (found_file == found_folder->second.end()) return false;

    file_in in(path_);
    in.seek64(found_file->second);
    ReadBlock(in, out);
    return true;
}

void PackLoader::ReadBlock(file_in& in, Buffer& out) const {
    uint8_t header[pack_block_header_size];
    read_exactly(in, header, pack_block_header_size);
    uint32_t check = little_endian_word(header);
    uint32_t size = little_endian_word(header + 4);
    if (check != pack_block_check(key_check_, size)) throw_error("parity check error");
    if (size > in.remaining64()) throw_error("FIO error: %s", in.name());

    // Both buffers hold whole 8-byte units: the rounding to 64 bytes leaves zeros behind
    // the size, which the last partial unit decodes from.
    Buffer decoded(size);
    Buffer scrambled(size);
    read_exactly(in, scrambled.data(), size);
    uint64_t key = pack_block_key(check);
    pack_unscramble(decoded.data(), scrambled.data(), size, key);
    out.Swap(decoded);
}
