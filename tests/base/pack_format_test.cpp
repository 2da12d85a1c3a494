// Known answers that freeze the pack format: the values were computed by hand from the format's
// formulas with an independent model, not taken from this code's output.
#include "base/pack_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/text.h"

namespace {

using test::BytesAre;
using test::from_hex;

// With zero input the output is the key itself, read as four little-endian 16-bit lanes. Each
// 8-byte unit then doubles every lane on its own: FFFF becomes FFFE and drops its carry, 0002
// becomes 0004. Two units leave FFFC, 0008, 000C and 0010 in the key, which is passed by reference
// and updated.
TEST(PackUnscramble, LanesAddWithoutCarry) {
    uint8_t zeros[16] = {};
    uint8_t out[16];
    uint64_t key = 0x000400030002FFFFull;
    pack_unscramble(out, zeros, 16, key);
    // A carry from the first lane into the second would show as 05 at byte 10.
    EXPECT_THAT(std::string(reinterpret_cast<char*>(out), 16),
                BytesAre(from_hex("ff ff 02 00 03 00 04 00 fe ff 04 00 06 00 08 00")));
    EXPECT_EQ(key, 0x0010000C0008FFFCull);
}

// 13 bytes are one unit and 5 bytes of a second. The key must still advance by two whole units,
// ending at the same value as for 16 bytes.
TEST(PackUnscramble, PartialUnitDecodesWhole) {
    uint8_t zeros[16] = {};
    uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    uint64_t key = 0x000400030002FFFFull;
    pack_unscramble(out, zeros, 13, key);
    EXPECT_THAT(std::string(reinterpret_cast<char*>(out), 13),
                BytesAre(from_hex("ff ff 02 00 03 00 04 00 fe ff 04 00 06")));
    EXPECT_EQ(key, 0x0010000C0008FFFCull);
}

// A size of 0 must return before the source is read, since the source is null here, and must leave
// the key as it was.
TEST(PackUnscramble, ZeroBytesTouchNothing) {
    uint8_t out = 0xEE;
    uint64_t key = 0x1234;
    pack_unscramble(&out, nullptr, 0, key);
    EXPECT_EQ(out, 0xEE);
    EXPECT_EQ(key, 0x1234u);
}

// The seed equals the hash of "ZAPOPACK" from 0, and the key check continues from that seed. An
// empty string returns its seed unchanged. Inputs such as "\xFF" matter because a signed char
// would be negative there. The constexpr variables also require evaluation at compile time.
TEST(PackFormat, RecordedHashValues) {
    EXPECT_EQ(pack_key_hash(0, "ZAPOPACK"), 0x2FD52C93u);
    EXPECT_EQ(pack_key_hash(0, "abc"), 0x872737F2u);
    EXPECT_EQ(pack_key_hash(1, "\xFF"), 0x2B5F9B62u);
    EXPECT_EQ(pack_key_hash(0, ""), 0u);
    constexpr uint32_t seed = pack_hash_seed();
    EXPECT_EQ(seed, 0x2FD52C93u);
    constexpr uint32_t key_check = pack_key_check(seed, "ruvima-default");
    EXPECT_EQ(key_check, 0xBDEF4269u);
    EXPECT_EQ(key_check, pack_key_hash(seed, "ruvima-default"));
    struct Case {
        uint32_t seed;
        const char* name;
        uint32_t hash;
    };
    for (const Case& c :
         {Case{key_check, "script", 0xCAB16CA9u}, Case{key_check, "image/back", 0x6C7BA57Du},
          Case{key_check, "a.txt", 0x65FDE8C7u}, Case{key_check, "b.bin", 0x65DB7CACu},
          Case{key_check, "", key_check}, Case{0, "abc", 0xFB5B85D6u},
          Case{0, "\x95\x5C", 0x57A2BDF5u}})
        EXPECT_EQ(pack_name_hash(c.seed, c.name), c.hash) << c.name;
}

// The tables form a chain: the key check of "ruvima-default" with size 13 gives 8C4FA379, and that
// check is the last input to pack_block_key.
TEST(PackFormat, RecordedCheckAndKeyValues) {
    struct CheckCase {
        uint32_t key_check;
        uint32_t size;
        uint32_t check;
    };
    for (const CheckCase& c :
         {CheckCase{0xBDEF4269u, 0, 0x8DEFA379u}, CheckCase{0xBDEF4269u, 13, 0x8C4FA379u},
          CheckCase{0xBDEF4269u, 0x7FFFFFF0u, 0x6EAF1C67u}, CheckCase{0, 0, 0x998F24F0u},
          CheckCase{0xFFFFFFFFu, 1, 0xE1546D62u}})
        EXPECT_EQ(pack_block_check(c.key_check, c.size), c.check) << c.key_check << " " << c.size;

    struct KeyCase {
        uint32_t check;
        uint64_t key;
    };
    for (const KeyCase& c :
         {KeyCase{0, 0x099198DC87B6BA00ull}, KeyCase{0x12345678u, 0x1538B85C75AA83B8ull},
          KeyCase{0x8C4FA379u, 0x19AEBC5A040358B7ull}})
        EXPECT_EQ(pack_block_key(c.check), c.key) << c.check;
}

// In a table of 256 entries a repeated value would leave some other seen[b] false. The first and
// last entries also pin part of the order, which the loop cannot see.
TEST(PackFormat, NameTableIsAPermutation) {
    bool seen[256] = {};
    for (uint8_t value : pack_format_detail::name_table) seen[value] = true;
    for (int b = 0; b < 256; ++b) EXPECT_TRUE(seen[b]) << b;
    EXPECT_EQ(pack_format_detail::name_table[0], 0x7F);
    EXPECT_EQ(pack_format_detail::name_table[255], 0x52);
}

}  // namespace
