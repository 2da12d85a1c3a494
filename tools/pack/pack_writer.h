// Builds packs that the engine's PackStorage reads: the same hashes, checks and scrambling,
// taken from base/pack_format.h. Output depends only on the input, never on time or on the
// order a folder listing happens to give.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The writer's inverse of pack_unscramble: c = u ^ K, then K's four 16-bit lanes each add the
// plain unit's lane. Whole 8-byte units, like the reader: both blocks hold `count` rounded up
// to 8 bytes.
void pack_scramble(void* output, const void* input, uint64_t count, uint64_t& key);

// One block: check word, payload size and the scrambled payload (exactly its size in bytes).
std::string pack_encode_block(uint32_t key_check, std::string_view payload);

struct PackEntry {
    std::string name;  // CP932, as the game asks for it
    std::string data;
};

// One index record. Several records may name one folder, and names may repeat: the reader
// must cope with both, so the writer can make them.
struct PackRecord {
    std::string folder;  // CP932, for example "image/back"
    std::vector<PackEntry> entries;
};

// A whole pack in memory, records and entries in the order given.
std::string pack_build(std::string_view key_text, uint32_t version,
                       const std::vector<PackRecord>& records);

// Packs every regular file below `root` into `out`: one record per folder, the folder key
// being the relative folder joined with "/" and the file key the file name, both converted
// UTF-8 -> CP932; folders and files in byte order of those keys. Refuses, writing nothing,
// an `out` inside `root` (or another name of one of its files), names without a CP932 form, two
// folders or two names of one folder that hash alike, and files of 4 GiB or more. Returns false
// with the reason in `error`.
bool pack_folder(const std::filesystem::path& root, const std::filesystem::path& out,
                 std::string_view key_text, uint32_t version, std::string& error);
