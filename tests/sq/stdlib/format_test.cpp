/*
 * Drives the printf-style formatter with hand-built argument lists and compares either the text or
 * the error message. The one-letter helpers wrap a C++ value in a format_arg, run passes the list
 * to format_values, and its result carries both outcomes back. Tables cover ordinary conversions
 * and refusals, while separate tests cover zero bytes, size limits, repeated flags and the
 * float-to-integer rule that %d relies on.
 */
#include "sq/stdlib/format.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sqstd::format_arg;

format_arg i(int32_t v) { return {format_arg::kind::integer, v, 0, {}}; }
format_arg f(float v) { return {format_arg::kind::real, 0, v, {}}; }
format_arg s(std::string_view v) { return {format_arg::kind::string, 0, 0, v}; }
// A default-constructed argument stands for a value that is neither number nor string; %f must
// refuse it.
format_arg other() { return {}; }

struct result {
    std::string text;
    std::string error;
};

// format_values returns null on success and a message on failure, so an empty error string means
// success here.
result run(std::string_view fmt, std::vector<format_arg> args) {
    result r;
    const char* error = sqstd::format_values(r.text, fmt, args);
    if (error) r.error = error;
    return r;
}

TEST(Format, ConversionsMatchTheirCForms) {
    // Numbers convert to what the specifier wants: 1.9 under %d truncates to 1, integer 3 under %f
    // prints 3.000000, and %c keeps only the low byte, so 0x141 gives 0x41, 'A'. Surplus arguments
    // are ignored.
    struct {
        const char* fmt;
        std::vector<format_arg> args;
        const char* expected;
    } cases[] = {
        {"%d|%5d|%-5d|%05d|%x|%X|%o|%c|%%",
         {i(42), i(42), i(42), i(42), i(255), i(255), i(8), i(65)},
         "42|   42|42   |00042|ff|FF|10|A|%"},
        {"%s|%10s|%-10s|%.2s",
         {s("abc"), s("abc"), s("abc"), s("abc")},
         "abc|       abc|abc       |ab"},
        {"%f|%.2f|%8.3f|%e|%g|%g",
         {f(3.14159f), f(3.14159f), f(3.14159f), f(31415.9f), f(0.0001f), f(1e20f)},
         "3.141590|3.14|   3.142|3.141590e+04|0.0001|1e+20"},
        {"%d %d", {f(1.9f), f(-1.9f)}, "1 -1"},
        {"%f", {i(3)}, "3.000000"},
        {"%i|%u", {i(7), i(-1)}, "7|4294967295"},
        {"%x|%X|%o", {i(-1), i(255), i(8)}, "ffffffff|FF|10"},
        {"%6.2f|%-4d|%+d", {f(2.5f), i(7), i(3)}, "  2.50|7   |+3"},
        {"% d|%#x|%#o|%E|%G",
         {i(5), i(255), i(8), f(1.5f), f(1e-10f)},
         " 5|0xff|010|1.500000E+00|1E-10"},
        {"%c%c", {i(0x141), i(0x20)}, "A "},
        {"%3c|%-3c|", {i('x'), i('y')}, "  x|y  |"},
        {"no conversions", {}, "no conversions"},
        {"%d", {i(1), i(2)}, "1"},
        // a float beyond the 32-bit range converts as the original platform did
        {"%d", {f(1e20f)}, "-2147483648"},
    };
    for (const auto& c : cases) {
        result r = run(c.fmt, c.args);
        EXPECT_EQ(r.error, "") << c.fmt;
        EXPECT_EQ(r.text, c.expected) << c.fmt;
    }
}

TEST(Format, StringsKeepZeroBytes) {
    // The explicit length 3 is needed, since a view built from the bare literal would end at the
    // zero byte.
    result r = run("[%s]", {s(std::string_view("a\0b", 3))});
    EXPECT_EQ(r.text, std::string("[a\0b]", 5));
    r = run("%c", {i(0)});
    EXPECT_EQ(r.text, std::string(1, '\0'));
}

TEST(Format, BadFormatsAndArgumentsAreErrors) {
    // Messages are compared verbatim, spelling included, because scripts can see them.
    struct {
        const char* fmt;
        std::vector<format_arg> args;
        const char* error;
    } cases[] = {
        {"%d", {s("x")}, "integer expected for the specified format"},
        {"%s", {}, "not enough paramters for the given format string"},
        {"%s", {i(1)}, "string expected for the specified format"},
        {"%f", {s("x")}, "float expected for the specified format"},
        {"%f", {other()}, "float expected for the specified format"},
        {"%n", {i(1)}, "invalid format"},
        {"%ld", {i(1)}, "invalid format"},
        {"%p", {i(1)}, "invalid format"},
        {"%1000d", {i(1)}, "width format too long"},
        {"%.1000f", {f(1)}, "precision format too long"},
        {"%*d", {i(1), i(2)}, "'*' is not supported in a format"},
        {"%.*f", {i(1), f(2)}, "'*' is not supported in a format"},
        {"abc%", {}, "incomplete format"},
        {"%5", {i(1)}, "incomplete format"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.fmt, c.args).error, c.error) << c.fmt;
}

TEST(Format, WidestSpecStaysBounded) {
    // 999 is the largest width and precision accepted, as 1000 is refused above. The number alone
    // takes 1039 characters, more than the width, so no padding is added.
    result r = run("%999.999f", {f(3.4e38f)});
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.text.size(), 39u + 1 + 999);  // 39 integer digits, the point, the decimals
}

TEST(Format, RepeatedFlagsActOnce) {
    // More than 200 flag characters must collapse to one set. As in C, '+' then beats the space
    // and '-' beats '0', so 7 in width 5 becomes "+7" and three spaces.
    std::string many_flags = "%" + std::string(200, '-') + "+ #0-+5d|";
    result r = run(many_flags, {i(7)});
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.text, "+7   |");
    // In the second spec the leading zeros are all flags and 4 is the width.
    r = run("%--00++  ##8.3f|%0000004d", {f(2.5f), i(3)});
    EXPECT_EQ(r.text, "+2.500  |0003");
}

TEST(Format, TruncationToInt32) {
    EXPECT_EQ(sqstd::truncate_to_int32(2147483647.0), 2147483647);
    EXPECT_EQ(sqstd::truncate_to_int32(-2147483648.0), INT32_MIN);
    // One past the largest int32 does not saturate upwards: out-of-range values and NaN both give
    // INT32_MIN.
    EXPECT_EQ(sqstd::truncate_to_int32(2147483648.0), INT32_MIN);
    EXPECT_EQ(sqstd::truncate_to_int32(-0.9), 0);
    EXPECT_EQ(sqstd::truncate_to_int32(0.0 / 0.0), INT32_MIN);
}

}  // namespace
