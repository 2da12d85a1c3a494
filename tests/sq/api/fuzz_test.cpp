// Random and mutated sources replayed through the lexer and compiler: every
// one must compile or fail with a description, never read out of bounds.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "tests/sq/support/vm_fixture.h"

namespace sq_test {
namespace {

// Reads the .nut files directly inside the scripts folder, not those in subfolders, in binary mode
// so that line endings stay as they are. The directory order is unspecified, so the same random
// numbers may pick different seeds on another machine.
std::vector<std::string> seed_sources() {
    std::vector<std::string> out;
    for (auto& entry : std::filesystem::directory_iterator(SQ_SCRIPTS_DIR)) {
        if (entry.path().extension() != ".nut") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

const char* const fragments[] = {
    "(",   ")",   "{",  "}",        "[",        "]",     "\"",      "'",        "@\"",
    "\\",  "/*",  "//", "\n",       "function", "class", "extends", "local",    "::",
    ".",   ",",   ";",  ":",        "</",       "/>",    "\x95",    "\x81\x5c", "0x",
    "1.e", "...", "<-", "yield",    "resume",   "try",   "catch",   "enum",     "const",
    "=",   "\\x", "\0", "delegate", "switch",   "case",  "default", "foreach",  "in"};

class Fuzz : public VmTest {
protected:
    // Only compiles; the source is never run. On success a closure must be on top, and on failure
    // the stack must be unchanged and an error text set. The length is passed explicitly, so a
    // zero byte inside the source does not cut it short.
    void compile(const std::string& src) {
        SQInteger top = sq_gettop(v);
        SQRESULT r =
            sq_compilebuffer(v, src.data(), static_cast<SQInteger>(src.size()), "fuzz", SQFalse);
        if (SQ_SUCCEEDED(r)) {
            EXPECT_EQ(sq_gettype(v, -1), OT_CLOSURE);
        } else {
            EXPECT_EQ(sq_gettop(v), top);
            EXPECT_FALSE(last_error().empty());
        }
        // Drops the closure, so the stack does not grow over thousands of sources.
        sq_settop(v, top);
    }
};

TEST_F(Fuzz, MutatedCasesCompileOrFailCleanly) {
    std::vector<std::string> seeds = seed_sources();
    ASSERT_FALSE(seeds.empty());
    // The fixed seed repeats the same edits on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    for (int round = 0; round < 1500; ++round) {
        std::string src = seeds[rng() % seeds.size()];
        int edits = 1 + static_cast<int>(rng() % 8);
        // The loop stops once the source is empty, since the remainder by its size would then
        // divide by zero. Cutting at position 0 or erasing everything can cause that.
        for (int e = 0; e < edits && !src.empty(); ++e) {
            size_t pos = rng() % src.size();
            switch (rng() % 5) {
                case 0:
                    src[pos] = static_cast<char>(rng() & 0xFF);
                    break;
                case 1:
                    // Erases 1 to 16 bytes; std::string clips the count at the end of the text.
                    src.erase(pos, 1 + rng() % 16);
                    break;
                case 2:
                    src.insert(pos, fragments[rng() % std::size(fragments)]);
                    break;
                case 3:
                    // Keeps only the first pos bytes, which often ends the source inside a token
                    // or an open block.
                    src.resize(pos);
                    break;
                case 4:
                    // Repeats up to 63 bytes of the source at another place.
                    src.insert(pos, src.substr(rng() % src.size(), rng() % 64));
                    break;
            }
        }
        compile(src);
    }
}

// Odd rounds are raw bytes and even rounds are fragments joined without spaces. The length is 0 to
// 199 items, so an empty source can occur as well.
TEST_F(Fuzz, RandomBytesAndTokenSoupCompileOrFailCleanly) {
    std::mt19937 rng(777);
    for (int round = 0; round < 1500; ++round) {
        std::string src;
        size_t n = rng() % 200;
        for (size_t i = 0; i < n; ++i) {
            if (round % 2)
                src.push_back(static_cast<char>(rng() & 0xFF));
            else
                src += fragments[rng() % std::size(fragments)];
        }
        compile(src);
    }
}

// Each shape is opened 20,000 times around a single 1 and then closed as often; prefix forms such
// as "-" have nothing to close. compile accepts either outcome, so the point is that the recursion
// ends before the native stack runs out and that a failure carries an error.
TEST_F(Fuzz, DeepNestingOfEveryKindIsRefusedCleanly) {
    const std::pair<const char*, const char*> shapes[] = {
        {"(", ")"},           {"[", "]"},          {"{", "}"},
        {"function(){", "}"}, {"-", ""},           {"!", ""},
        {"a[", "]"},          {"if(1)", ""},       {"class C{function f(){", "}}"},
        {"x=", ""},           {"delegate{}:", ""}, {"f(", ")"}};
    for (auto& shape : shapes) {
        std::string src = "return ";
        for (int i = 0; i < 20000; ++i) src += shape.first;
        src += "1";
        for (int i = 0; i < 20000; ++i) src += shape.second;
        compile(src);
    }
}

}  // namespace
}  // namespace sq_test
