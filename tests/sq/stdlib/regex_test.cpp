/*
 * Checks the regular expression engine both directly and through the sqstd_rex C functions built
 * for scripts. A pattern is compiled once into an object; each search then returns an outcome and,
 * on a match, leaves the group spans in that object for reading. Tables fix the spans, whole-match
 * results and compile messages, and further tests cover long subjects, the backtracking budget and
 * zero bytes. A fuzz loop at the end checks only invariants, as it has no expected results.
 */
#include "sq/stdlib/regex.h"

#include <gtest/gtest.h>
#include <sqstdstring.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using sqstd::regex;

struct capture_case {
    const char* pattern;
    std::string subject;
    // Spans are offsets from the beginning of the subject, not from this position.
    size_t start;
    std::vector<std::pair<int, int>> spans;  // empty: no match; (-1,-1): group took no part
};

// Returns one begin/end pair for each group, with group 0 the whole match. A pattern that does not
// compile is reported as a failure here and then looks like a non-match to the caller, as would a
// search that ran out of budget.
std::vector<std::pair<int, int>> capture(const char* pattern, const std::string& subject,
                                         size_t start) {
    const char* error = nullptr;
    auto r = regex::compile(pattern, &error);
    EXPECT_TRUE(r) << pattern << ": " << (error ? error : "");
    if (!r) return {};
    std::vector<std::pair<int, int>> out;
    if (r->search(subject, start, false) != regex::outcome::matched) return out;
    for (size_t i = 0; i < r->group_count(); ++i)
        out.emplace_back(int(r->group(i).begin), int(r->group(i).end));
    return out;
}

TEST(Regex, CapturesEveryGroupSpanAtTheLeftmostMatch) {
    // Rows pin leftmost, first-alternative matching. In "(a|ab)(c|bcd)" on "abcd", the first group
    // keeps "a" because "bcd" completes the match. A repeated group reports its last pass:
    // "(ab)+c" on "zzabababc" gives {6, 8}. In "(a*)*b" on "aab", an empty extra pass must not
    // overwrite {0, 2}.
    const std::vector<capture_case> cases = {
        {"([a-z]+)([0-9]+)", "xx foo42 bar7", 0, {{3, 8}, {3, 6}, {6, 8}}},
        {"([a-z]+)([0-9]+)", "xx foo42 bar7", 8, {{9, 13}, {9, 12}, {12, 13}}},
        {"([a-z]+)([0-9]+)", "nothing here", 0, {}},
        {R"(\s*(\w+))", "  abc", 0, {{0, 5}, {2, 5}}},
        {R"( *(\w+))", "   abc def", 0, {{0, 6}, {3, 6}}},
        {R"(\bfoo)", "a foo", 0, {{2, 5}}},
        {R"(\bfoo)", "afoo foo", 0, {{5, 8}}},
        {R"(\Boo)", "oo foo", 0, {{4, 6}}},
        {R"((\d+) ([a-zA-Z]+)(\p))", "stuff 123 Test;", 0, {{6, 15}, {6, 9}, {10, 14}, {14, 15}}},
        {"a|b", "zzabababc a1c word 12.5 ddd", 0, {{2, 3}}},
        {"x*", "zzabababc", 0, {{0, 0}}},
        {"[^abc]+", "zzabababc", 0, {{0, 2}}},
        {R"(\d+\.\d*)", "zzabababc a1c word 12.5 ddd", 0, {{19, 23}}},
        {"(ab)+c", "zzabababc", 0, {{2, 9}, {6, 8}}},
        {"a.c", "zzabababc a1c", 0, {{6, 9}}},
        // greedy with backtracking: the star gives back what the tail needs
        {"(a*)(a)", "aaa", 0, {{0, 3}, {0, 2}, {2, 3}}},
        {"(a|ab)(c|bcd)", "abcd", 0, {{0, 4}, {0, 1}, {1, 4}}},
        // a group in an alternative that was not taken
        {"(x)|(y)", "y", 0, {{0, 1}, {-1, -1}, {0, 1}}},
        {"(?:ab)+", "ababx", 0, {{0, 4}}},
        {"a{2}", "aaaa", 0, {{0, 2}}},
        {"a{2,}", "aaaa", 0, {{0, 4}}},
        {"a{1,3}", "aaaa", 0, {{0, 3}}},
        {"ba{0,1}c", "bc bac", 0, {{0, 2}}},
        {"^a", "ba", 0, {}},
        {"a$", "aab", 0, {}},
        {"b$", "aab", 0, {{2, 3}}},
        {R"([a\-z]+)", "b-az", 0, {{1, 4}}},
        {R"([\d_]+)", "ab1_2c", 0, {{2, 5}}},
        {R"(\t\n\r\f)", "x\t\n\r\f", 0, {{1, 5}}},
        {R"(\.\*)", "a.*", 0, {{1, 3}}},
        {R"(\l+)", "ABcdE", 0, {{2, 4}}},
        {R"(\u+)", "abCDe", 0, {{2, 4}}},
        {R"(\x+)", "zz0fAg", 0, {{2, 5}}},
        {R"(\c)", "ab\x01", 0, {{2, 3}}},
        // bytes from 0x80 up are in none of the positive classes
        {R"(\w+)",
         "\x82\xa0"
         "ab",
         0,
         {{2, 4}}},
        {R"(\W+)", "ab\x82\xa0", 0, {{2, 4}}},
        {"(a*)*b", "aab", 0, {{0, 3}, {0, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capture(c.pattern, c.subject, c.start), c.spans)
            << c.pattern << " on " << c.subject;
}

// Whole mode ties the match to both ends of the range. "a|ab" on "ab" must give up its first
// alternative, which ends at 1, and try the second; "b" on "ab" fails because the match may not
// begin later.
TEST(Regex, WholeMatchNeedsTheSubjectEnd) {
    struct {
        const char* pattern;
        const char* subject;
        bool matches;
    } cases[] = {
        {"([a-z]+)([0-9]+)", "abc123", true},
        {"([a-z]+)([0-9]+)", "abc", false},
        {"a|ab", "ab", true},
        {"a*", "", true},
        {"b", "ab", false},
        {"(a|b)*c", "ababc", true},
    };
    for (const auto& c : cases) {
        auto r = regex::compile(c.pattern, nullptr);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->search(c.subject, 0, true) == regex::outcome::matched, c.matches)
            << c.pattern << " " << c.subject;
    }
}

// Group 0 adds one to the count, and (?:...) adds nothing.
TEST(Regex, CountsGroupsPlusOne) {
    EXPECT_EQ(regex::compile("([a-z]+)([0-9]+)", nullptr)->group_count(), 3u);
    EXPECT_EQ(regex::compile("(?:a)(b)", nullptr)->group_count(), 2u);
    EXPECT_EQ(regex::compile("abc", nullptr)->group_count(), 1u);
}

TEST(Regex, MalformedPatternsGiveMessages) {
    // In the last row each count of 1000 is accepted by itself, but nesting them asks for a
    // million copies, so the limit on the whole expression applies.
    struct {
        const char* pattern;
        const char* message;
    } cases[] = {
        {"(unclosed", "expected paren"},
        {"a)", "unexpected ')'"},
        {"[abc", "expected ']'"},
        {"[]", "empty class"},
        {"[z-a]", "invalid range"},
        {"*a", "nothing to repeat"},
        {"a{", "number expected in repetition"},
        {"a{2", "expected '}'"},
        {"a{3,2}", "invalid repetition range"},
        {"a\\", "unexpected end of pattern"},
        {"a{99999}", "repetition count too large"},
        {"(a{1000}){1000}", "expression too large"},
    };
    for (const auto& c : cases) {
        const char* error = nullptr;
        EXPECT_FALSE(regex::compile(c.pattern, &error)) << c.pattern;
        EXPECT_STREQ(error, c.message) << c.pattern;
    }
    // The parentheses balance, so nesting depth is the only reason for refusal.
    std::string deep(300, '(');
    deep += std::string(300, ')');
    const char* error = nullptr;
    EXPECT_FALSE(regex::compile(deep, &error));
    EXPECT_STREQ(error, "expression nested too deeply");
}

TEST(Regex, LongSubjectsUseNoRecursion) {
    auto r = regex::compile("(a|b)*c", nullptr);
    // An engine that recursed once per character could exhaust the call stack on 100000 passes of
    // the group.
    std::string subject(100000, 'a');
    subject += 'c';
    EXPECT_EQ(r->search(subject, 0, true), regex::outcome::matched);
    EXPECT_EQ(r->group(0).end, 100001);
}

TEST(Regex, PathologicalBacktrackingStopsAtTheBudget) {
    auto r = regex::compile("(a*)*b", nullptr);
    // Thirty a's can be divided among the nested stars in exponentially many ways, and without a
    // "b" every one fails. The search must stop with too_complex, which callers can tell from a
    // plain non-match.
    EXPECT_EQ(r->search(std::string(30, 'a'), 0, false), regex::outcome::too_complex);
    // the object stays usable
    EXPECT_EQ(r->search("ab", 0, false), regex::outcome::matched);
}

TEST(Regex, SubjectMayHoldZeroBytes) {
    auto r = regex::compile("b.c", nullptr);
    // The explicit length keeps all five bytes; the "." then has to match the zero between b and
    // c.
    std::string subject("a\0b\0c", 5);
    ASSERT_EQ(r->search(subject, 0, false), regex::outcome::matched);
    EXPECT_EQ(r->group(0).begin, 2);
}

TEST(RexApi, SearchAndSubexpressionsPointIntoTheText) {
    const SQChar* error = nullptr;
    SQRex* exp = sqstd_rex_compile(R"((\d+)-(\d+))", &error);
    ASSERT_NE(exp, nullptr);
    const char* text = "ab 12-345 x";
    // Results are pointers into the caller's text and are not zero-terminated, so the text must
    // outlive them and the length must be used. Here "12-345" covers offsets 3 to 9.
    const SQChar *b = nullptr, *e = nullptr;
    ASSERT_TRUE(sqstd_rex_search(exp, text, &b, &e));
    EXPECT_EQ(b - text, 3);
    EXPECT_EQ(e - text, 9);
    EXPECT_EQ(sqstd_rex_getsubexpcount(exp), 3);
    SQRexMatch m;
    ASSERT_TRUE(sqstd_rex_getsubexp(exp, 2, &m));
    EXPECT_EQ(std::string(m.begin, size_t(m.len)), "345");
    // The count of 3 includes the whole match, so valid indexes are 0 to 2.
    EXPECT_FALSE(sqstd_rex_getsubexp(exp, 3, &m));
    EXPECT_FALSE(sqstd_rex_match(exp, text));
    EXPECT_TRUE(sqstd_rex_match(exp, "1-2"));
    // ^ is the start of the given range
    sqstd_rex_free(exp);
    exp = sqstd_rex_compile("^x", &error);
    ASSERT_TRUE(sqstd_rex_searchrange(exp, text + 10, text + 11, &b, &e));
    EXPECT_EQ(b - text, 10);
    sqstd_rex_free(exp);
    EXPECT_EQ(sqstd_rex_compile("(", &error), nullptr);
    EXPECT_STREQ(error, "expected paren");
}

}  // namespace

namespace {

// Random patterns over the metacharacters and random subjects: whatever compiles must
// search without fault and report spans inside the subject. Run under the sanitizers.
TEST(RegexFuzz, RandomPatternsAndSubjectsStayInBounds) {
    const std::string pieces[] = {"a",   "b",   ".",   "^",     "$",    "|",   "(",   ")",
                                  "(?:", "[",   "]",   "[^",    "-",    "*",   "+",   "?",
                                  "{",   "}",   "{2}", "{1,3}", "{2,}", ",",   "\\",  "\\w",
                                  "\\s", "\\d", "\\b", "\\B",   "\\p",  "\\x", "\\t", "\\l",
                                  "\\u", "0",   "9",   "\x82",  "\xff"};
    // A fixed seed and plain remainders, instead of library distributions, give the same patterns
    // on every platform, so a failure can be repeated.
    std::mt19937 random(4242);
    int compiled = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string pattern;
        for (int n = int(random() % 12); n > 0; --n)
            pattern += pieces[random() % std::size(pieces)];
        const char* error = nullptr;
        auto r = sqstd::regex::compile(pattern, &error);
        // Most random strings may be malformed; a refusal is fine as long as it comes with a
        // message.
        if (!r) {
            ASSERT_NE(error, nullptr) << pattern;
            continue;
        }
        ++compiled;
        std::string subject;
        // The literal holds nine characters, so index 9 picks its terminating zero and subjects
        // contain zero bytes too.
        for (int n = int(random() % 20); n > 0; --n) subject += "ab 09_\t\x82,"[random() % 10];
        // The extra one lets a search begin exactly at the end of the subject.
        size_t start = random() % (subject.size() + 1);
        for (bool whole : {false, true}) {
            if (r->search(subject, start, whole) != sqstd::regex::outcome::matched) continue;
            for (size_t g = 0; g < r->group_count(); ++g) {
                sqstd::regex::span s = r->group(g);
                // A negative begin marks a group that took no part, so it has no bounds to check.
                if (s.begin < 0) continue;
                ASSERT_LE(s.begin, s.end) << pattern;
                ASSERT_LE(size_t(s.end), subject.size()) << pattern;
            }
            ASSERT_GE(r->group(0).begin, ptrdiff_t(start)) << pattern;
        }
    }
    // Guards against a loop that passes only because nearly every pattern was refused.
    EXPECT_GT(compiled, 500);
}

}  // namespace
