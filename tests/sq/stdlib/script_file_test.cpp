/*
 * Checks the file layer behind the script io library: text translation, the end-of-file mark, open
 * modes, switching between reading and writing, and path mapping. Tests prepare or inspect raw
 * bytes through the temporary directory and use script_file, or its C wrappers, for the operation
 * under test. Buffered output is certain to be on disk only after the file closes, so inner scopes
 * and temporaries end the file's life before the bytes are compared.
 */
#include "sq/stdlib/script_file.h"

#include <gtest/gtest.h>
#include <sqstdio.h>

#include "sq/stdlib/path_hook.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace {

using sqstd::script_file;
using test::BytesAre;
using test::from_hex;

// The chunk must not exceed the 64-byte buffer. A read of zero bytes ends the loop.
std::string read_all(script_file& f, size_t chunk) {
    std::string out;
    char buffer[64];
    while (size_t n = f.read(buffer, chunk)) out.append(buffer, n);
    return out;
}

class ScriptFile : public ::testing::Test {
protected:
    std::string path(const char* name) { return (dir.path() / name).string(); }
    test::TempDir dir;
};

TEST_F(ScriptFile, TextModeWritesLineFeedsAsCrLf) {
    {
        auto f = script_file::open(path("t"), "w");
        ASSERT_TRUE(f);
        // Returns the caller's five bytes, although seven reach the disk: each LF gains a CR, even
        // the one that already follows a CR.
        EXPECT_EQ(f->write("a\nb\r\n", 5), 5u);
    }
    EXPECT_THAT(dir.read("t"), BytesAre(from_hex("61 0D 0A 62 0D 0D 0A")));
    {
        auto f = script_file::open(path("b"), "wb");
        f->write("a\nb", 3);
    }
    EXPECT_THAT(dir.read("b"), BytesAre(from_hex("61 0A 62")));
}

TEST_F(ScriptFile, TextModeReadsTranslateCrLfAcrossEveryChunkSize) {
    dir.write("t", from_hex("61 0D 0A 62 0D 63 0D 0D 0A 0D"));
    // Small chunks make a CR and its LF fall into different reads, so the pair has to be joined
    // across calls. A CR without an LF passes through, including the last byte of the file.
    for (size_t chunk : {1u, 2u, 3u, 64u}) {
        auto f = script_file::open(path("t"), "r");
        ASSERT_TRUE(f);
        EXPECT_THAT(read_all(*f, chunk), BytesAre(from_hex("61 0A 62 0D 63 0D 0A 0D"))) << chunk;
        EXPECT_TRUE(f->at_end());
        // Positions count raw bytes: all ten were consumed, though only eight were delivered.
        EXPECT_EQ(f->tell(), 10);
    }
    auto f = script_file::open(path("t"), "rb");
    EXPECT_EQ(read_all(*f, 64).size(), 10u);
}

TEST_F(ScriptFile, EndOfFileMarkStopsTextReads) {
    dir.write("z", from_hex("61 1A 62"));
    auto f = script_file::open(path("z"), "r");
    char c;
    ASSERT_EQ(f->read(&c, 1), 1u);
    EXPECT_EQ(c, 'a');
    // The next byte is the 0x1A mark, which already counts as the end before a read has hit it.
    // Seeking beyond the mark makes the rest readable again.
    EXPECT_TRUE(f->at_end());
    EXPECT_EQ(f->read(&c, 1), 0u);
    EXPECT_EQ(f->tell(), 1);  // raw offsets: the mark itself was not consumed
    EXPECT_EQ(f->size(), 3);
    ASSERT_TRUE(f->seek(2, script_file::origin::begin));
    EXPECT_FALSE(f->at_end());
    ASSERT_EQ(f->read(&c, 1), 1u);
    EXPECT_EQ(c, 'b');

    auto b = script_file::open(path("z"), "rb");
    EXPECT_THAT(read_all(*b, 64), BytesAre(from_hex("61 1A 62")));
}

TEST_F(ScriptFile, AppendPlusDropsAFinalMarkPlainAppendKeepsIt) {
    dir.write("p", from_hex("61 1A"));
    dir.write("q", from_hex("61 1A"));
    // The temporary file object dies at the end of the statement, which closes the file. Only text
    // mode with "+" removes the final mark; "a" and "ab+" write after it.
    script_file::open(path("p"), "a+")->write("b", 1);
    script_file::open(path("q"), "a")->write("b", 1);
    EXPECT_THAT(dir.read("p"), BytesAre(from_hex("61 62")));
    EXPECT_THAT(dir.read("q"), BytesAre(from_hex("61 1A 62")));
    dir.write("r", from_hex("61 1A"));
    script_file::open(path("r"), "ab+")->write("b", 1);
    EXPECT_THAT(dir.read("r"), BytesAre(from_hex("61 1A 62")));
}

TEST_F(ScriptFile, UpdateModesSwitchBetweenWritingAndReading) {
    auto f = script_file::open(path("u"), "wb+");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->write("0123456789", 10), 10u);
    ASSERT_TRUE(f->seek(0, script_file::origin::end));
    EXPECT_EQ(f->tell(), 10);
    ASSERT_TRUE(f->seek(2, script_file::origin::begin));
    char buf[3];
    ASSERT_EQ(f->read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "234");
    // Reading "234" from offset 2 leaves the position at 5, so x replaces '5' and the size stays
    // 10. Stepping back one from 6 then reads "x6".
    EXPECT_EQ(f->write("x", 1), 1u);  // right after a read
    EXPECT_EQ(f->size(), 10);
    EXPECT_EQ(f->tell(), 6);
    ASSERT_TRUE(f->seek(-1, script_file::origin::current));
    ASSERT_EQ(f->read(buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "x6");
    EXPECT_FALSE(f->at_end());
    ASSERT_TRUE(f->seek(0, script_file::origin::end));
    // Unlike C's feof, the end is reported from the position alone, with no failed read needed
    // first.
    EXPECT_TRUE(f->at_end());
}

TEST_F(ScriptFile, WriteOnlyFilesReportTheirEnd) {
    auto f = script_file::open(path("w"), "wb");
    EXPECT_TRUE(f->at_end());
    f->write("ab", 2);
    EXPECT_TRUE(f->at_end());
    f->seek(0, script_file::origin::begin);
    EXPECT_FALSE(f->at_end());
    EXPECT_EQ(f->read(nullptr, 0), 0u);
}

TEST_F(ScriptFile, ModesFollowFopen) {
    dir.write("m", "x");
    // One of r, w or a comes first, then at most one of b or t and at most one "+", in either
    // order. Case matters and a trailing space is refused.
    for (const char* good : {"r", "rb", "rt", "r+", "rb+", "r+b", "w", "wt+", "a", "ab+"})
        EXPECT_TRUE(script_file::open(path("m"), good)) << good;
    for (const char* bad : {"", "x", "rr", "rbt", "r++", "rbb", "rw", "R", "r "})
        EXPECT_FALSE(script_file::open(path("m"), bad)) << bad;
    EXPECT_FALSE(script_file::open(path("missing"), "r"));
    EXPECT_FALSE(script_file::open(path("no/such/dir/x"), "w"));
}

// Stands in for a host's mapping: nullopt refuses a name, and the prefix shows whether the file
// was opened for creation.
std::optional<std::string> into_sub(std::string_view p, bool for_create) {
    if (p == "refused") return std::nullopt;
    return std::string(for_create ? "created_" : "") + std::string(p);
}

TEST_F(ScriptFile, PathsGoThroughTheInstalledMapping) {
    test::ScopedCurrentDir here(dir.path());
    // The mapping is global to the process, so it must be reset before the test ends or later
    // tests would open prefixed names.
    sqstd::set_path_mapping(&into_sub);
    script_file::open("x", "w")->write("1", 1);
    dir.write("y", "2");
    auto y = script_file::open("y", "r");
    EXPECT_FALSE(script_file::open("refused", "w"));
    sqstd::set_path_mapping(nullptr);
    EXPECT_EQ(dir.read("created_x"), "1");
    EXPECT_TRUE(y);
    // With no mapping installed names pass unchanged, backslash included, but one with an embedded
    // zero byte is still refused.
    EXPECT_EQ(sqstd::map_path("a\\b", false), std::optional<std::string>("a\\b"));
    EXPECT_EQ(sqstd::map_path(std::string_view("a\0b", 3), false), std::nullopt);
}

TEST_F(ScriptFile, CPrimitivesOnTextAndBinaryHandles) {
    SQFILE f = sqstd_fopen(path("c").c_str(), "wb+");
    ASSERT_NE(f, nullptr);
    char data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(sqstd_fwrite(data, 1, 10, f), 10);
    EXPECT_EQ(sqstd_fseek(f, 0, SQ_SEEK_END), 0);
    EXPECT_EQ(sqstd_ftell(f), 10);
    EXPECT_EQ(sqstd_fseek(f, 0, SQ_SEEK_SET), 0);
    char back[10] = {};
    // Counts are in whole items, so five items of two bytes return 5. Later, a four-byte item with
    // two bytes left returns 0.
    EXPECT_EQ(sqstd_fread(back, 2, 5, f), 5);
    EXPECT_EQ(std::string(back, 10), "0123456789");
    EXPECT_NE(sqstd_feof(f), 0);
    EXPECT_EQ(sqstd_fseek(f, 8, SQ_SEEK_SET), 0);
    EXPECT_EQ(sqstd_fread(back, 4, 1, f), 0);  // only a partial item was left
    // 7 is none of the three seek origins, so the call fails.
    EXPECT_EQ(sqstd_fseek(f, 0, 7), -1);
    EXPECT_EQ(sqstd_fflush(f), 0);
    EXPECT_EQ(sqstd_fclose(f), 0);

    SQFILE t = sqstd_fopen(path("t").c_str(), "w+");
    EXPECT_EQ(sqstd_fwrite(const_cast<char*>("a\n"), 1, 2, t), 2);
    EXPECT_EQ(sqstd_fclose(t), 0);
    EXPECT_THAT(dir.read("t"), BytesAre(from_hex("61 0D 0A")));
    EXPECT_EQ(sqstd_fopen(path("missing").c_str(), "r"), nullptr);
    EXPECT_EQ(sqstd_fopen(path("t").c_str(), "q"), nullptr);
}

}  // namespace
