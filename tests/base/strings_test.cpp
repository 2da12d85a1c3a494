/*
 * Feeds the string helpers small tables of inputs and compares each result with the exact bytes or
 * characters expected. Narrow literals are CP932 text, so one Japanese character in them is
 * usually two bytes, while u"" literals are UTF-16. Bytes that form no valid text are written as
 * hex, and most failures print the input as a hex dump, since such bytes and control characters
 * would not show. The tests share no state and can run in any order.
 */
#include "base/strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/text.h"

namespace {

using test::BytesAre;
using test::from_hex;
using Lines = std::vector<std::string>;

TEST(StringFormat, HasNoLengthLimit) {
    EXPECT_EQ(string_format("%d-%s", 5, "x"), "5-x");
    EXPECT_EQ(string_format("%s", ""), "");
    // The result is 5002 characters long, so formatting into a small fixed buffer would cut it
    // short.
    std::string big(5000, 'q');
    EXPECT_EQ(string_format("<%s>", big.c_str()), "<" + big + ">");
}

TEST(StringTrim, DropsTheSixWhiteSpaceBytesOnly) {
    struct Case {
        std::string text, trimmed;
    };
    // White space inside the text stays. The byte A0, which some locales class as a space, has to
    // stay too, as it can be half of a double-byte character.
    for (const Case& c : {
             Case{"line\r\n", "line"},
             Case{" \t a b \v\f\r\n", "a b"},
             Case{" \t\n\v\f\r", ""},
             Case{"", ""},
             Case{from_hex("81 40 61 81 40"),
                  from_hex("81 40 61 81 40")},  // full-width space stays
             Case{"\xA0x\xA0", "\xA0x\xA0"},
         })
        EXPECT_THAT(string_trim(c.text), BytesAre(c.trimmed)) << test::hex_dump(c.text);
}

TEST(StringSplitFirst, ConsumesTheTextUpToTheFirstDelimiter) {
    std::string text = " key = value = more ";
    // The piece and the remainder both lose their outer white space, and the second "=" is left
    // for the next call.
    EXPECT_EQ(string_split_first(text, "="), "key");
    EXPECT_EQ(text, "value = more");

    std::string none = "  no delimiter ";
    // Without a delimiter the whole text is returned untrimmed and the source becomes empty, so a
    // loop that runs until the text is empty will end.
    EXPECT_EQ(string_split_first(none, "="), "  no delimiter ");
    EXPECT_EQ(none, "");

    std::string either = "a b\tc";
    // The second argument is a set of characters and not one long delimiter: the space ends the
    // piece, and the tab stays in the rest.
    EXPECT_EQ(string_split_first(either, " \t\n\r"), "a");
    EXPECT_EQ(either, "b\tc");
}

TEST(StringSplit, PiecesOfTheDocumentedInputs) {
    struct Case {
        std::string text;
        Lines pieces;
    };
    // These are the pieces that repeated string_split_first calls give until the text is empty.
    // "a#" leaves nothing after "a", so there is no empty last piece, while "#a" starts with an
    // empty one.
    for (const Case& c : {
             Case{"a#b", {"a", "b"}},
             Case{"a##b", {"a", "", "b"}},
             Case{"a#", {"a"}},
             Case{"#a", {"", "a"}},
             Case{"a # b", {"a", "b"}},
             Case{"  ", {"  "}},
             Case{"", {}},
         })
        EXPECT_EQ(string_split(c.text, "#"), c.pieces) << "[" << c.text << "]";
}

TEST(StringSplitLines, SplitsAtLineFeedsAndTrimsEachLine) {
    struct Case {
        std::string text;
        Lines lines;
    };
    // Unlike string_split, a text without any delimiter is trimmed too. A final line feed ends its
    // line and does not begin another.
    for (const Case& c : {
             Case{"a\r\n\r\nb", {"a", "", "b"}},
             Case{"a\n", {"a"}},
             Case{"a\n\nb\n", {"a", "", "b"}},
             Case{"\n", {""}},
             Case{"", {}},
             Case{"  x  \r", {"x"}},
         })
        EXPECT_EQ(string_split_lines(c.text), c.lines) << test::hex_dump(c.text);
}

TEST(StringWide, ConvertsAndReplacesWhatDoesNotConvert) {
    struct Case {
        std::string text;
        std::u16string wide;
    };
    // 表 and ソ both end in the byte 5C, so a converter that looks for backslashes byte by byte
    // would break them. The single backslash after A is a real one.
    for (const Case& c : {
             Case{"表ソA\\~", u"表ソA\\~"}, Case{"", u""},
             Case{from_hex("80 62"), u"\u30FBb"},  // an unused byte, and the text goes on
             Case{"a\x95", u"a\u30FB"},            // a lead byte cut off at the end
             Case{"\x81\x20x", u"\u30FB x"},       // a lead before ASCII keeps the ASCII
             Case{"\x85\x40z", u"\u30FBz"},  // an unassigned double-byte code is one character
         })
        EXPECT_EQ(string_to_wide(c.text), c.wide) << test::hex_dump(c.text);
}

TEST(StringWide, ConvertsBackAndReplacesWithQuestionMarks) {
    struct Case {
        std::u16string wide;
        std::string text;
    };
    for (const Case& c : {
             Case{u"表ソA\\~", "表ソA\\~"},
             Case{u"", ""},
             Case{u"aéb", "a?b"},
             Case{u"a😀b", "a?b"},  // a surrogate pair is one character
             Case{std::u16string{char16_t(0xD800), u'x'}, "?x"},
             Case{std::u16string{u'x', char16_t(0xDC00)}, "x?"},
         })
        EXPECT_THAT(string_from_wide(c.wide), BytesAre(c.text));
}

TEST(StringCharCodes, CombinesLeadAndTrailBytes) {
    struct Case {
        std::string text;
        std::vector<uint16_t> codes;
    };
    // A code is lead * 256 + trail, so 82 A0 gives 0x82A0. A lead byte at the end of the text
    // counts its trail as zero: 95 gives 0x9500.
    for (const Case& c : {
             Case{from_hex("82 A0 41"), {0x82A0, 0x0041}},
             Case{"表\\", {0x955C, 0x005C}},
             Case{"\xB1", {0x00B1}},  // half-width katakana is one byte
             Case{"a\x95", {0x0061, 0x9500}},
             Case{"", {}},
         })
        EXPECT_EQ(string_to_char_codes(c.text), c.codes) << test::hex_dump(c.text);
}

TEST(Atol32, ReadsAsA32BitAtolAndSaturates) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // The longest numbers overflow 64 bits too, so parsing into a wider integer and clamping
    // afterwards is not enough. "\xA0" and "5" are separate literals because the hex escape would
    // otherwise take in the 5.
    const Case cases[] = {
        {"12", 12},
        {"44100", 44100},
        {"12abc", 12},
        {"  \t\n-7x", -7},
        {" \t\n44100", 44100},
        {"+3", 3},
        {"+88200x", 88200},
        {"-5", -5},
        {"12 34", 12},
        {"007", 7},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"3000000000", INT32_MAX},
        {"4295011396", INT32_MAX},  // wraps to 44100 through a 32-bit long
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-3000000000", INT32_MIN},
        {"-99999999999", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
        {"\xA0"
         "5",
         0},  // only ASCII white space is skipped
    };
    for (const Case& c : cases) EXPECT_EQ(atol32(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
