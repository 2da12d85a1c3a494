// The pack format's parameters: magic, hashes, block check and block key. Reader and writer
// both take them from here, so a pack only ever has to agree with this one file. Every value
// below is frozen by the golden pack in the tests: changing one makes existing packs unreadable.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

inline constexpr std::string_view pack_magic = "ZAPOPACK";

// Byte offset of the index block: magic, key-check word, version word.
inline constexpr uint64_t pack_header_size = 16;
// Check word and payload size in front of every block.
inline constexpr uint32_t pack_block_header_size = 8;

namespace pack_format_detail {

inline constexpr uint32_t key_multiplier = 0x2B5F9A63;
inline constexpr uint32_t name_multiplier = 0x5D1C73A5;

inline constexpr uint32_t check_constants[4] = {0x6E3B14D9, 0x1F8C52A7, 0x4A90E36B, 0x33D7A85C};
inline constexpr uint32_t key_constants[4] = {0x7A21C6E5, 0x0D94F31B, 0x58E6B07D, 0x26C3915F};

constexpr uint8_t rotate_left8(uint8_t x, unsigned n) { return uint8_t((x << n) | (x >> (8 - n))); }

constexpr uint32_t rotate_left32(uint32_t x, unsigned n) {
    n &= 31;
    return n ? (x << n) | (x >> (32 - n)) : x;
}

// Each step (odd multiply, add, rotate, exclusive-or) is a bijection on bytes, so the table is
// a permutation of 0-255: no two bytes feed the name hash alike.
constexpr std::array<uint8_t, 256> make_name_table() {
    std::array<uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = uint8_t(rotate_left8(uint8_t(b * 0x9D + 0x3B), 3) ^ 0xA6);
    return table;
}

inline constexpr std::array<uint8_t, 256> name_table = make_name_table();

}  // namespace pack_format_detail

constexpr uint32_t pack_key_hash(uint32_t seed, std::string_view text) {
    uint32_t h = seed;
    for (char c : text) h = h * pack_format_detail::key_multiplier + uint8_t(c);
    return h;
}

// Names are hashed as given: no case folding, no separator normalisation.
constexpr uint32_t pack_name_hash(uint32_t seed, std::string_view text) {
    uint32_t h = seed;
    for (char c : text)
        h = (h ^ pack_format_detail::name_table[uint8_t(c)]) * pack_format_detail::name_multiplier;
    return h;
}

constexpr uint32_t pack_block_check(uint32_t key_check, uint32_t size) {
    using pack_format_detail::check_constants;
    uint32_t a = (key_check ^ check_constants[0]) + size;
    uint32_t b = (size ^ check_constants[1]) - key_check;
    a = (a - check_constants[2]) ^ b;
    b = b + check_constants[3];
    return pack_format_detail::rotate_left32(a, b >> 27);
}

// Low word first: the low 16-bit lane of the low word scrambles the first two bytes.
constexpr uint64_t pack_block_key(uint32_t check) {
    using pack_format_detail::key_constants;
    uint32_t low = (check ^ key_constants[0]) + key_constants[1];
    uint32_t high = ((check - key_constants[2]) ^ key_constants[3]) + low;
    return (uint64_t(high) << 32) | low;
}

// The seed of every key-check word: the key hash of the magic from 0.
constexpr uint32_t pack_hash_seed() { return pack_key_hash(0, pack_magic); }

// The key-check word a pack made with `key_text` carries, and the seed of its name hashes.
constexpr uint32_t pack_key_check(uint32_t hash_seed, std::string_view key_text) {
    return pack_key_hash(hash_seed, key_text);
}

// Four independent 16-bit additions inside one 64-bit word.
constexpr uint64_t pack_add_lanes(uint64_t a, uint64_t b) {
    constexpr uint64_t high_bits = 0x8000800080008000ull;
    return ((a & ~high_bits) + (b & ~high_bits)) ^ ((a ^ b) & high_bits);
}

// Units are little-endian in the file whatever the machine.
inline uint64_t pack_load_unit(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

inline void pack_store_unit(uint8_t* p, uint64_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(p, &v, 8);
}

// Decodes whole 8-byte units while a unit starts before input + count, so the last partial
// unit is decoded whole: both blocks must hold `count` rounded up to 8 bytes. Each unit is
// exclusive-ored with the key, then the key's four 16-bit lanes each add the decoded unit's
// lane, wrapping without carry. `key` is left holding the key after the last unit.
void pack_unscramble(void* output, const void* input, uint32_t count, uint64_t& key);
