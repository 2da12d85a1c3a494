#include "cp932/cp932.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/text/cp932_convert.h"
#include "tests/support/text.h"

namespace {

using test::BytesAre;
using test::from_hex;

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(Cp932, LeadBytesAreTheTwoDocumentedRanges) {
    struct Case {
        int byte;
        bool lead;
    };
    for (Case c : {Case{0x00, false}, Case{0x40, false}, Case{0x5C, false}, Case{0x7F, false},
                   Case{0x80, false}, Case{0x81, true}, Case{0x95, true}, Case{0x9F, true},
                   Case{0xA0, false}, Case{0xB1, false}, Case{0xDF, false}, Case{0xE0, true},
                   Case{0xFC, true}, Case{0xFD, false}, Case{0xFF, false}})
        EXPECT_EQ(cp932_is_lead(uint8_t(c.byte)), c.lead) << std::hex << c.byte;
}

TEST(Cp932, PreviousCharacterNeverStartsOnATrailByte) {
    struct Case {
        const char* hex;
        size_t position;  // where to step back from
        size_t expected;
    };
    for (Case c : {
             Case{"95 5C 5C", 3, 2},     // 表 then "\": the last character is the backslash
             Case{"95 5C 5C", 2, 0},     // stepping back over 表 lands on its lead byte
             Case{"41 83 5C", 3, 1},     // "Aソ"
             Case{"83 5C 83 5C", 4, 2},  // ソソ: a trail 0x5C followed by a lead is not a start
             Case{"41 95", 2, 1},        // a lead cut off by the position is one character
             Case{"41", 0, 0},           // at the start there is nothing before
         }) {
        std::string text = from_hex(c.hex);
        const char* start = text.data();
        EXPECT_EQ(cp932_prev(start, start + c.position) - start, ptrdiff_t(c.expected))
            << c.hex << " from " << c.position;
    }
}

TEST(Cp932, FindSkipsTrailBytes) {
    struct Case {
        const char* hex;
        char wanted;
        ptrdiff_t index;  // -1: absent
    };
    for (Case c : {
             Case{"95 5C 5C 78", '\\', 2},  // 表\x: the backslash after 表, not its trail
             Case{"83 5C 78", 'x', 2},
             Case{"83 5C", '\\', -1},   // ソ alone holds no backslash
             Case{"83 7C 7C", '|', 2},  // 0x7C is a trail byte too
             Case{"41 42", '\0', 2},    // like strchr, the terminator is found
             Case{"41 95", '\0', 2},    // a lead before the terminator does not swallow it
             Case{"", 'a', -1},
         }) {
        std::string text = from_hex(c.hex);
        const char* found = cp932_find(text.c_str(), c.wanted);
        EXPECT_EQ(found ? found - text.c_str() : -1, c.index) << c.hex;
    }
}

TEST(Cp932, SpanStopsAtTheFirstSetCharacterOnly) {
    struct Case {
        const char* hex;
        const char* set;
        size_t span;
    };
    for (Case c : {
             Case{"95 5C 5C 61", "\\", 2}, Case{"83 5C 83 5C", "\\", 4}, Case{"61 62 63", "cb", 1},
             Case{"61 62 63", "", 3}, Case{"", "a", 0},
             Case{"82 A0 5B 41", "[]", 2},  // あ[A: the bracket of an inline macro
         }) {
        std::string text = from_hex(c.hex);
        EXPECT_EQ(cp932_span(text.c_str(), c.set), c.span) << c.hex;
    }
}

TEST(Cp932, ConvertsBackslashTildeAndTheVendorRows) {
    // 表 \ ソ ~ ① (NEC row 13) 纊 (IBM extension): glibc's SHIFT_JIS would fail or change these.
    std::string cp932 = from_hex("95 5C 5C 83 5C 7E 87 40 FA 5C");
    std::string expected = utf8(u8"表\\ソ~①纊");
    std::string out;
    ASSERT_TRUE(platform::cp932_to_utf8(cp932, out));
    EXPECT_EQ(out, expected);
    std::string back;
    ASSERT_TRUE(platform::utf8_to_cp932(expected, back));
    EXPECT_THAT(back, BytesAre(cp932));
    // The NEC-selected copy of the IBM row reads the same and is written as the IBM code.
    ASSERT_TRUE(platform::cp932_to_utf8(from_hex("ED 40"), out));
    EXPECT_EQ(out, utf8(u8"纊"));
}

TEST(Cp932, SourceLiteralsAreCp932) {
    // The build compiles narrow literals to CP932, which the path tests rely on.
    EXPECT_THAT(std::string("表ソ"), BytesAre(from_hex("95 5C 83 5C")));
}

TEST(Cp932, TextThatDoesNotConvertIsRefused) {
    std::string out;
    for (const char* hex : {"80", "41 A0", "FD", "95"})  // unused bytes, a cut-off lead
        EXPECT_FALSE(platform::cp932_to_utf8(from_hex(hex), out)) << hex;
    for (std::string text :
         {std::string("\xFF"), utf8(u8"é"), utf8(u8"😀"), std::string("a\xE3\x81")})
        EXPECT_FALSE(platform::utf8_to_cp932(text, out)) << test::hex_dump(text);
    EXPECT_TRUE(platform::cp932_to_utf8("", out));
    EXPECT_EQ(out, "");
}

TEST(Cp932, OneWayMappingsDoNotCountAsConverted) {
    // iconv turns these into CP932 that reads back as another character ("\" for the yen
    // sign): a file name made of them would open a different file, or a folder.
    std::string out;
    for (const char8_t* text : {u8"¥", u8"a¥b.dat", u8"‾", u8"—", u8"〜"})
        EXPECT_FALSE(platform::utf8_to_cp932(utf8(text), out)) << utf8(text);
    // Their round-tripping neighbours still convert.
    struct Case {
        const char8_t* text;
        const char* hex;
    };
    for (Case c : {Case{u8"―", "81 5C"}, Case{u8"～", "81 60"}, Case{u8"＼", "81 5F"},
                   Case{u8"\\~", "5C 7E"}}) {
        ASSERT_TRUE(platform::utf8_to_cp932(utf8(c.text), out)) << utf8(c.text);
        EXPECT_THAT(out, BytesAre(from_hex(c.hex)));
    }
}

TEST(Cp932, CaseInsensitiveEqualityFoldsOnlySingleByteLetters) {
    struct Case {
        const char* a;  // hex bytes
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"61 62 63", "41 42 43", true},  // abc, ABC
        {"61", "61 62", false},
        {"40", "60", false},             // @ and `: the neighbours of the letter ranges never fold
        {"5B", "7B", false},             // [ and {
        {"83 41", "83 41", true},        // a two-byte character compares exactly ...
        {"83 41", "83 61", false},       // ... so its trail byte is not a letter
        {"95 5C 41", "95 5C 61", true},  // the letter after it folds
        {"83 5A 42", "83 7A 62", false},
        {"B1 41", "B1 61", true},  // half-width kana are single bytes
        {"C9", "E9", false},       // no Latin-1 folding
        {"83", "83", true},        // a lead cut off at the end is a byte of its own
        {"41 83", "61 83", true},
    };
    for (const Case& c : cases) {
        const std::string a = from_hex(c.a), b = from_hex(c.b);
        EXPECT_EQ(string_iequal(a, b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(string_iequal(b, a), c.equal) << c.b << " / " << c.a;
    }
}

}  // namespace
