/*
 * Writes a pack as a header, one scrambled index block and then one scrambled block per entry, in
 * the order the index lists them. The key check made with the header feeds the name hashes and the
 * block checks, so the header always comes first. One path builds a pack in memory from given
 * records; the other walks a folder, checks the names for equal hashes and then streams the files
 * out. File sizes noted during the walk go into the index and are held against the files again
 * when they are read, so index and entries cannot disagree.
 */
#include "tools/pack/pack_writer.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <system_error>

#include "base/pack_format.h"
#include "platform/text/cp932_convert.h"

namespace {

// Sizes are stored as 32-bit words, so an entry can have at most 4 GiB minus one byte.
constexpr uint64_t largest_entry = 0xFFFFFFFFull;

// Writes the low byte first whatever the host's own order: 0x12345678 becomes 78 56 34 12.
void append_word(std::string& out, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char(word >> shift));
}

std::string pack_header(std::string_view key_text, uint32_t version, uint32_t& key_check) {
    key_check = pack_key_check(pack_hash_seed(), key_text);
    std::string header(pack_magic);
    append_word(header, key_check);
    append_word(header, version);
    return header;
}

// `size` is taken during the walk and written to the index before the file is opened; read_file
// then insists on exactly that many bytes.
struct SourceFile {
    std::filesystem::path path;
    uint64_t size;
};
// CP932 folder key -> CP932 file name -> file; std::map gives the byte order.
using SourceTree = std::map<std::string, std::map<std::string, SourceFile>>;

std::string shown(const std::filesystem::path& path) { return path.string(); }

// Whether `path` lies inside `folder`, links and ".." resolved.
bool lies_inside(const std::filesystem::path& folder, const std::filesystem::path& path) {
    std::error_code ec;
    // The weak form accepts a path whose last parts do not exist yet, which is the usual state of
    // an output file.
    std::filesystem::path outer = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    std::filesystem::path inner = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    // Compares whole path components, not characters, so "/data/ab" is not taken to lie inside
    // "/data/a". The result is true when `outer` is used up and `inner` still has parts left; two
    // equal paths give false.
    auto [outer_end, inner_end] =
        std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return outer_end == outer.end() && inner_end != inner.end();
}

// Fills `tree` with the files below `root`, keyed by their CP932 names. After a false return the
// tree may be partly filled and must not be used.
bool collect(const std::filesystem::path& root, const std::filesystem::path& out, SourceTree& tree,
             std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        error = "not a folder: " + shown(root);
        return false;
    }
    // The pack would replace one of its own sources, or be packed into the next pack.
    if (lies_inside(root, out)) {
        error = "the pack would be written inside the folder it packs: " + shown(out);
        return false;
    }
    std::filesystem::recursive_directory_iterator it(root, ec), end;
    // An error ends the loop just as the last entry does; the test of `ec` after the loop tells
    // the two apart.
    for (; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        // Kept apart from `ec`, because a failed type query only skips this entry, while a set
        // `ec` would end the whole walk.
        std::error_code not_regular;
        if (!it->is_regular_file(not_regular)) continue;
        // Another name of the output (a hard link) would be overwritten while it is read.
        std::error_code no_pack_yet;
        // While `out` does not exist this gives false, and its error lands in a variable of its
        // own so that the walk goes on.
        if (std::filesystem::equivalent(path, out, no_pack_yet)) {
            error = "the pack would overwrite a file it packs: " + shown(path);
            return false;
        }
        // With root "game", the file "game/image/back/a.png" gets the folder key "image/back".
        // Files directly in the root yield ".", which becomes the empty key.
        std::string folder_utf8 = path.parent_path().lexically_relative(root).generic_string();
        if (folder_utf8 == ".") folder_utf8.clear();
        std::string folder, name;
        if (!platform::utf8_to_cp932(folder_utf8, folder) ||
            !platform::utf8_to_cp932(path.filename().string(), name)) {
            error = "name has no CP932 form: " + shown(path);
            return false;
        }
        uint64_t size = it->file_size(ec);
        if (ec) break;
        if (size > largest_entry) {
            error = "file of 4 GiB or more: " + shown(path);
            return false;
        }
        tree[folder][name] = SourceFile{path, size};
    }
    if (ec) {
        error = "cannot read " + shown(root) + ": " + ec.message();
        return false;
    }
    return true;
}

// The index stores hashes in place of names, so two names with one hash could not be told apart in
// it. File names are compared within their own folder only, so the same name may occur in several
// folders. The hashes depend on `key_check`, so this can only run once the header has been made.
bool hashes_apart(const SourceTree& tree, uint32_t key_check, std::string& error) {
    std::map<uint32_t, const SourceFile*> folders;
    for (const auto& [folder, files] : tree) {
        // begin() is valid because collect creates a folder's map only when it stores a file in
        // it.
        const SourceFile& first = files.begin()->second;
        // emplace keeps the earlier element when the hash is already there, so `other` names the
        // folder that took it first.
        auto [other, fresh] = folders.emplace(pack_name_hash(key_check, folder), &first);
        if (!fresh) {
            error = "folders hash alike: " + shown(other->second->path.parent_path()) + " and " +
                    shown(first.path.parent_path());
            return false;
        }
        std::map<uint32_t, const SourceFile*> names;
        for (const auto& [name, file] : files) {
            auto [same, unique] = names.emplace(pack_name_hash(key_check, name), &file);
            if (!unique) {
                error =
                    "names hash alike: " + shown(same->second->path) + " and " + shown(file.path);
                return false;
            }
        }
    }
    return true;
}

bool read_file(const std::filesystem::path& path, uint64_t size, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(size_t(size), '\0');
    in.read(bytes.data(), std::streamsize(size));
    // gcount() has to be asked before peek(), which resets it. The peek catches a file that has
    // grown since the walk, the count one that has shrunk; an empty file passes with a count of 0.
    return in && uint64_t(in.gcount()) == size && in.peek() == std::ifstream::traits_type::eof();
}

}  // namespace

void pack_scramble(void* output, const void* input, uint64_t count, uint64_t& key) {
    auto* out = static_cast<uint8_t*>(output);
    const auto* in = static_cast<const uint8_t*>(input);
    uint64_t k = key;
    for (uint64_t offset = 0; offset < count; offset += 8) {
        // The plain unit is loaded before anything is stored, so `output` and `input` may be the
        // same buffer. It also drives the next key, so units must be handled in order.
        uint64_t plain = pack_load_unit(in + offset);
        pack_store_unit(out + offset, plain ^ k);
        k = pack_add_lanes(k, plain);
    }
    // Handing the key back lets a further call carry on where this one stopped.
    key = k;
}

// The check word comes from the key check and the size, and the scrambling key from the check
// word, so a block can be decoded from its own header. The payload must be shorter than 4 GiB to
// fit the size word.
std::string pack_encode_block(uint32_t key_check, std::string_view payload) {
    uint32_t size = uint32_t(payload.size());
    uint32_t check = pack_block_check(key_check, size);
    std::string block;
    append_word(block, check);
    append_word(block, size);
    // Scrambled in place, padded to whole units, then cut back to the payload's size.
    block.append(payload);
    // A payload of 13 bytes is padded to (13 + 7) / 8 * 8 = 16, and an empty one stays at 0.
    block.resize(pack_block_header_size + (payload.size() + 7) / 8 * 8, '\0');
    uint8_t* units = reinterpret_cast<uint8_t*>(block.data()) + pack_block_header_size;
    uint64_t key = pack_block_key(check);
    pack_scramble(units, units, block.size() - pack_block_header_size, key);
    // Cutting the padding loses nothing: within a unit the XOR works byte by byte, so the bytes
    // kept do not depend on those dropped.
    block.resize(pack_block_header_size + size);
    return block;
}

std::string pack_build(std::string_view key_text, uint32_t version,
                       const std::vector<PackRecord>& records) {
    uint32_t key_check;
    std::string pack = pack_header(key_text, version, key_check);
    std::string index;
    std::string entries;
    // Index and entries grow in the same pass, which keeps their order equal. A record is folder
    // hash and entry count, then name hash and size for each entry.
    for (const PackRecord& record : records) {
        append_word(index, pack_name_hash(key_check, record.folder));
        append_word(index, uint32_t(record.entries.size()));
        for (const PackEntry& entry : record.entries) {
            append_word(index, pack_name_hash(key_check, entry.name));
            append_word(index, uint32_t(entry.data.size()));
            entries += pack_encode_block(key_check, entry.data);
        }
    }
    return pack + pack_encode_block(key_check, index) + entries;
}

bool pack_folder(const std::filesystem::path& root, const std::filesystem::path& out,
                 std::string_view key_text, uint32_t version, std::string& error) {
    SourceTree tree;
    // All refusals come before the output is opened, so an existing file at `out` survives them.
    if (!collect(root, out, tree, error)) return false;
    uint32_t key_check;
    std::string header = pack_header(key_text, version, key_check);
    if (!hashes_apart(tree, key_check, error)) return false;

    std::string index;
    for (const auto& [folder, files] : tree) {
        append_word(index, pack_name_hash(key_check, folder));
        append_word(index, uint32_t(files.size()));
        for (const auto& [name, file] : files) {
            append_word(index, pack_name_hash(key_check, name));
            append_word(index, uint32_t(file.size));
        }
    }

    if (index.size() > largest_entry) {
        error = "too many files for one index";
        return false;
    }

    // Entries are encoded one file at a time, so a pack never has to fit in memory.
    std::ofstream pack(out, std::ios::binary | std::ios::trunc);
    if (!pack) {
        error = "cannot write " + shown(out);
        return false;
    }
    pack << header << pack_encode_block(key_check, index);
    std::string bytes;
    for (const auto& [folder, files] : tree) {
        for (const auto& [name, file] : files) {
            // After a failed write no more files are read. This leaves only the inner loop, but
            // the outer one then does no work either, and the check after close() reports the
            // failure.
            if (!pack) break;
            if (!read_file(file.path, file.size, bytes)) {
                error = "cannot read " + shown(file.path) + " (or it changed while packing)";
                // Closed first, since Windows may refuse to remove a file that is still open.
                pack.close();
                std::error_code ignored;
                std::filesystem::remove(out, ignored);
                return false;
            }
            pack << pack_encode_block(key_check, bytes);
        }
    }
    // Closing flushes the last buffered bytes, so a full disk may show only here. Earlier write
    // errors stay set in the stream and are caught by the same test.
    pack.close();
    if (!pack) {
        error = "cannot write " + shown(out);
        std::error_code ignored;
        std::filesystem::remove(out, ignored);
        return false;
    }
    return true;
}
