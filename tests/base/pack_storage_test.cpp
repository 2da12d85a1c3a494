/*
 * Builds packs in memory, writes them to a temporary folder, mounts them with AddPack beside loose
 * folders from AddPath, and reads entries back through Open. A pack file holds a magic, a key
 * check word, a version, an encoded index block and then the entry blocks in index order. A
 * foreign pack is refused without a log line, while an unreadable or damaged header or index is
 * refused with one. Damage inside an entry stays unnoticed until that entry is opened, and then
 * raises.
 */
#include "base/pack_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/pack_format.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/pack/pack_writer.h"

namespace {

using test::BytesAre;

// Both the packs and the AddPack calls use this key unless a test passes another, so the two sides
// agree by default.
constexpr const char* key = "ruvima-default";

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

uint32_t key_check_of(const char* key_text) { return pack_key_check(pack_hash_seed(), key_text); }

// Low byte first, whatever the host's byte order: 1 becomes 01 00 00 00.
void append_word(std::string& out, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char(word >> shift));
}

// Overwrites four bytes in place, in the same order as append_word; offset + 3 must lie inside the
// string.
void store_word(std::string& bytes, size_t offset, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = char(word >> (8 * i));
}

// A pack with a hand-made index payload, for layouts the writer never produces.
std::string raw_pack(const std::string& index, const std::vector<std::string>& entries) {
    // The same key check goes into the header, the index block and each entry block. The index is
    // taken as given, so its sizes and the order of its entries must match the blocks appended
    // after it.
    uint32_t key_check = key_check_of(key);
    std::string pack(pack_magic);
    append_word(pack, key_check);
    append_word(pack, 1);
    pack += pack_encode_block(key_check, index);
    for (const std::string& entry : entries) pack += pack_encode_block(key_check, entry);
    return pack;
}

// Sizes the buffer from in.size() and expects one read call to fill it, so a stream that reports a
// wrong size fails here.
std::string read_all(stream_in& in) {
    std::string bytes(in.size(), '\0');
    EXPECT_EQ(in.read(bytes.data(), uint32_t(bytes.size())), bytes.size());
    return bytes;
}

// The entry's bytes, or "<missing>".
std::string open_text(const PackStorage& storage, const std::string& folder,
                      const std::string& name) {
    pack_in in;
    // A marker text is needed because an entry of zero bytes is valid, and an empty string could
    // not be told from a missing one.
    if (!storage.Open(in, folder, name)) return "<missing>";
    return read_all(in);
}

// Each test gets a fresh folder and an empty storage. Members are destroyed in reverse order, so
// storage goes before the folder that holds its files.
class PackStorageTest : public testing::Test {
protected:
    std::string write_pack(const std::string& file, const std::string& bytes) {
        dir.write(file, bytes);
        return (dir.path() / file).string();
    }
    // The key text can differ from the default, to make a pack that the usual key does not match.
    std::string write_pack(const std::string& file, uint32_t version,
                           const std::vector<PackRecord>& records, const char* key_text = key) {
        return write_pack(file, pack_build(key_text, version, records));
    }
    test::TempDir dir;
    PackStorage storage;
};

TEST_F(PackStorageTest, HigherVersionWinsAndTiesGoToTheFirstAdded) {
    struct Case {
        uint32_t first_version;
        uint32_t second_version;
        const char* expected;
    };
    // The last pair checks that versions compare as unsigned: read as signed, 80000000 would be
    // negative and the second pack would win.
    for (const Case& c : {Case{1, 2, "second"}, Case{2, 1, "first"}, Case{3, 3, "first"},
                          Case{0x80000000u, 0x7FFFFFFFu, "first"}}) {
        // A new storage for each case, so packs mounted by an earlier case take no part in the
        // choice.
        PackStorage packs;
        ASSERT_TRUE(packs.AddPack(
            write_pack("one.dat", c.first_version, {{"script", {{"start", "first"}}}}), key));
        ASSERT_TRUE(packs.AddPack(
            write_pack("two.dat", c.second_version, {{"script", {{"start", "second"}}}}), key));
        EXPECT_EQ(open_text(packs, "script", "start"), c.expected)
            << c.first_version << " then " << c.second_version;
    }
}

// The loose folder is added first and the pack still wins, so the kind of source counts and not
// the order of the calls. A name that the pack lacks falls through to the loose folder.
TEST_F(PackStorageTest, PackComesBeforeLooseFolder) {
    dir.write("game/script/start.txt", "loose");
    dir.write("game/script/other.txt", "loose other");
    storage.AddPath((dir.path() / "game").string());
    ASSERT_TRUE(
        storage.AddPack(write_pack("data.dat", 1, {{"script", {{"start.txt", "packed"}}}}), key));
    EXPECT_EQ(open_text(storage, "script", "start.txt"), "packed");
    EXPECT_EQ(open_text(storage, "script", "other.txt"), "loose other");
    EXPECT_EQ(open_text(storage, "script", "none.txt"), "<missing>");
}

// The first folder that has the file supplies it; "b.txt" shows that the search goes on when the
// first folder has none.
TEST_F(PackStorageTest, LooseFoldersInTheOrderAdded) {
    dir.write("first/script/a.txt", "from first");
    dir.write("second/script/a.txt", "from second");
    dir.write("second/script/b.txt", "only second");
    storage.AddPath((dir.path() / "first").string());
    storage.AddPath((dir.path() / "second").string());
    EXPECT_EQ(open_text(storage, "script", "a.txt"), "from first");
    EXPECT_EQ(open_text(storage, "script", "b.txt"), "only second");
}

// A stream from a pack reports the entry name instead of "data.dat", and a loose file reports its
// name without the folder.
TEST_F(PackStorageTest, EntriesAndLooseFilesAreNamedAfterTheFile) {
    dir.write("game/image/back/loose.png", "l");
    storage.AddPath((dir.path() / "game").string());
    ASSERT_TRUE(
        storage.AddPack(write_pack("data.dat", 1, {{"script", {{"start.txt", "p"}}}}), key));
    for (auto [folder, name] : {std::pair{"script", "start.txt"}, {"image/back", "loose.png"}}) {
        pack_in in;
        ASSERT_TRUE(storage.Open(in, folder, name));
        EXPECT_STREQ(in.name(), name);
    }
}

// Open must replace the target only once the entry is found, so after the miss the stream still
// reads "kept" from its start.
TEST_F(PackStorageTest, FailedOpenKeepsTheOldTarget) {
    ASSERT_TRUE(storage.AddPack(write_pack("data.dat", 1, {{"script", {{"a", "kept"}}}}), key));
    pack_in in;
    ASSERT_TRUE(storage.Open(in, "script", "a"));
    EXPECT_FALSE(storage.Open(in, "script", "b"));
    EXPECT_EQ(read_all(in), "kept");
}

// The file is a valid pack for another key. A key check that differs means refusal without a log
// line, unlike real damage.
TEST_F(PackStorageTest, WrongKeyIsNotMountedSilently) {
    std::string path = write_pack("data.dat", 1, {{"script", {{"a", "x"}}}}, "another-title!");
    test::LogCapture log;
    EXPECT_FALSE(storage.AddPack(path, key));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(open_text(storage, "script", "a"), "<missing>");
}

// Five bytes are too short even for the magic, and that counts as not being a pack instead of as a
// read error.
TEST_F(PackStorageTest, NotAPackIsRefusedSilently) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string wrong_magic = pack_build(key, 1, {{"script", {{"a", "x"}}}});
    wrong_magic[0] = 'X';
    for (const Case& c :
         {Case{"wrong magic", wrong_magic}, Case{"5 bytes", "ZAPOP"}, Case{"empty", ""}}) {
        std::string path = write_pack("data.dat", c.bytes);
        test::LogCapture log;
        EXPECT_FALSE(storage.AddPack(path, key)) << c.what;
        EXPECT_TRUE(log.empty()) << c.what;
    }
}

TEST_F(PackStorageTest, UnreadablePackIsLoggedAndRefused) {
    struct Case {
        const char* what;
        std::string file;
        std::string bytes;
    };
    // The magic is right, but the header ends before the version. "abcd" does not match the key
    // either, and a mismatch would be silent, so the expected log line requires the missing word
    // to be noticed first.
    std::string cut_header = std::string(pack_magic) + "abcd";
    // 30 bytes cover the 16-byte header, the check word and size of the index block, and 6 of the
    // 16 bytes of its payload.
    std::string cut_index = pack_build(key, 1, {{"script", {{"a", "x"}}}}).substr(0, 30);
    for (const Case& c : {Case{"missing", "", ""}, Case{"cut header", "data.dat", cut_header},
                          Case{"cut index", "data.dat", cut_index}}) {
        std::string path =
            c.file.empty() ? (dir.path() / "nope.dat").string() : write_pack(c.file, c.bytes);
        test::LogCapture log;
        EXPECT_FALSE(storage.AddPack(path, key)) << c.what;
        std::string name = c.file.empty() ? "nope.dat" : c.file;
        EXPECT_EQ(log.lines(), std::vector<std::string>{"FIO error: " + name}) << c.what;
    }
}

TEST_F(PackStorageTest, DamagedIndexCheckWordIsLogged) {
    std::string bytes = pack_build(key, 1, {{"script", {{"a", "x"}}}});
    // Offset 16 is the index block's check word, after 8 bytes of magic and two header words.
    bytes[16] ^= 1;
    std::string path = write_pack("data.dat", bytes);
    test::LogCapture log;
    EXPECT_FALSE(storage.AddPack(path, key));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"parity check error"});
}

TEST_F(PackStorageTest, HugeIndexSizeFailsBeforeAllocating) {
    uint32_t key_check = key_check_of(key);
    for (uint32_t size : {0x7FFFFFF0u, 0xFFFFFFF0u}) {
        std::string bytes = pack_build(key, 1, {{"script", {{"a", "x"}}}});
        // The check word is computed again for the false size. Otherwise the load would stop at
        // the parity check and never reach the size.
        store_word(bytes, 16, pack_block_check(key_check, size));
        store_word(bytes, 20, size);
        std::string path = write_pack("data.dat", bytes);
        test::LogCapture log;
        EXPECT_FALSE(storage.AddPack(path, key)) << size;
        // An allocation first would log its own failure for the larger size, or succeed and
        // only then fail to read; the size must be refused before either.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"FIO error: data.dat"}) << size;
    }
}

TEST_F(PackStorageTest, DamagedEntryCheckWordRaisesOnOpen) {
    std::string bytes = pack_build(key, 1, {{"script", {{"a", "first"}, {"b", "second"}}}});
    // From the end, "second" takes 6 bytes and its block header, a check word and a size, takes 8.
    // The flipped bit therefore hits the check word of the last entry. Mounting still succeeds
    // because entry blocks are not checked at that point, and "a" stays readable.
    size_t second_entry = bytes.size() - (8 + 6);
    bytes[second_entry] ^= 0x40;
    ASSERT_TRUE(storage.AddPack(write_pack("data.dat", bytes), key));
    EXPECT_EQ(open_text(storage, "script", "a"), "first");
    EXPECT_EQ(test::raised_and_logged([&] { open_text(storage, "script", "b"); }),
              "parity check error");
}

TEST_F(PackStorageTest, PackCutInsideItsLastEntry) {
    std::string bytes = pack_build(key, 1, {{"script", {{"a", "first"}, {"b", "second entry"}}}});
    // Cutting 3 bytes leaves 9 of the 12 in "second entry". The index is whole, so the pack
    // mounts, and the error names the pack file because that is where the data ran out.
    ASSERT_TRUE(storage.AddPack(write_pack("data.dat", bytes.substr(0, bytes.size() - 3)), key));
    EXPECT_EQ(open_text(storage, "script", "a"), "first");
    EXPECT_EQ(test::raised_and_logged([&] { open_text(storage, "script", "b"); }),
              "FIO error: data.dat");
}

// Entry positions run on across records: the data of "b" lies after that of "image", so a count
// restarted for each record would find the wrong block.
TEST_F(PackStorageTest, RecordsOfOneFolderMerge) {
    ASSERT_TRUE(storage.AddPack(write_pack("data.dat", 1,
                                           {{"script", {{"a", "one"}}},
                                            {"image", {{"a", "image one"}}},
                                            {"script", {{"b", "two"}}}}),
                                key));
    EXPECT_EQ(open_text(storage, "script", "a"), "one");
    EXPECT_EQ(open_text(storage, "script", "b"), "two");
    EXPECT_EQ(open_text(storage, "image", "a"), "image one");
}

// The second "a" is not stored, but its block of 8 + 16 bytes still lies in the file. Unless it is
// counted, "c" would be looked for 24 bytes too early.
TEST_F(PackStorageTest, RepeatedHashKeepsTheFirstAndStillCountsItsBytes) {
    ASSERT_TRUE(storage.AddPack(
        write_pack("data.dat", 1,
                   {{"script", {{"a", "first"}, {"a", "the repeated one"}, {"c", "after"}}}}),
        key));
    EXPECT_EQ(open_text(storage, "script", "a"), "first");
    EXPECT_EQ(open_text(storage, "script", "c"), "after");
}

TEST_F(PackStorageTest, EntrySizesAroundTheUnit) {
    std::vector<PackEntry> entries;
    // The sizes surround the 8-byte unit: nothing, part of a unit, exactly one, one and a part,
    // and 100 bytes as twelve units and 4 bytes.
    for (size_t size : {0u, 1u, 7u, 8u, 9u, 13u, 100u}) {
        std::string data(size, '\0');
        for (size_t i = 0; i < size; ++i) data[i] = char(0xA0 + i);
        entries.push_back({"e" + std::to_string(size), data});
    }
    ASSERT_TRUE(storage.AddPack(write_pack("data.dat", 1, {{"f", entries}}), key));
    for (const PackEntry& entry : entries) {
        pack_in in;
        ASSERT_TRUE(storage.Open(in, "f", entry.name));
        EXPECT_EQ(in.size(), entry.data.size());
        EXPECT_THAT(read_all(in), BytesAre(entry.data)) << entry.name;
    }
}

TEST_F(PackStorageTest, CountBeyondThePayloadKeepsCompleteEntries) {
    uint32_t key_check = key_check_of(key);
    std::string index;
    append_word(index, pack_name_hash(key_check, "script"));
    // The count promises 1000 entries while the payload holds two complete pairs of name hash and
    // size. Reading has to stop at the end of the payload, keep those two and drop the third,
    // which has no size.
    append_word(index, 1000);
    append_word(index, pack_name_hash(key_check, "a"));
    append_word(index, 3);
    append_word(index, pack_name_hash(key_check, "b"));
    append_word(index, 4);
    append_word(index, pack_name_hash(key_check, "c"));  // cut: no size
    ASSERT_TRUE(storage.AddPack(write_pack("data.dat", raw_pack(index, {"one", "four"})), key));
    EXPECT_EQ(open_text(storage, "script", "a"), "one");
    EXPECT_EQ(open_text(storage, "script", "b"), "four");
    EXPECT_EQ(open_text(storage, "script", "c"), "<missing>");
}

// The last record has a folder hash but no count. Those 4 spare bytes must neither fail the load
// nor affect the complete record before them.
TEST_F(PackStorageTest, IndexRecordCutBeforeItsCount) {
    uint32_t key_check = key_check_of(key);
    std::string index;
    append_word(index, pack_name_hash(key_check, "script"));
    append_word(index, 1);
    append_word(index, pack_name_hash(key_check, "a"));
    append_word(index, 2);
    append_word(index, pack_name_hash(key_check, "image"));  // cut: no count
    ASSERT_TRUE(storage.AddPack(write_pack("data.dat", raw_pack(index, {"ok"})), key));
    EXPECT_EQ(open_text(storage, "script", "a"), "ok");
}

// Folder and file both differ in case on disk, and name() returns the spelling that was asked for.
TEST_F(PackStorageTest, LooseLookupFoldsAsciiCase) {
    dir.write("game/Script/Start.TXT", "found");
    storage.AddPath((dir.path() / "game").string());
    pack_in in;
    ASSERT_TRUE(storage.Open(in, "script", "start.txt"));
    EXPECT_EQ(read_all(in), "found");
    EXPECT_STREQ(in.name(), "start.txt");
}

TEST_F(PackStorageTest, LooseFolderWithSlashUnderTheGameFolder) {
    dir.write("image/back/b.png", "back");
    // Must be set before the lookups, because "G:\" stands for the folder named by this variable.
    // The folder name "image/back" carries a forward slash into an engine path.
    test::ScopedEnv game("RUVIMA_GAME_DIR", dir.path().c_str());
    storage.AddPath("G:\\");
    EXPECT_EQ(open_text(storage, "image/back", "b.png"), "back");
}

TEST_F(PackStorageTest, NamesThatLeaveTheFolderAreNotFound) {
    // Every name below would reach "outside/x" or a system file if it were joined as given.
    dir.write("outside/x", "secret");
    dir.write("outside/game/script/keep.txt", "inside");
    storage.AddPath((dir.path() / "outside/game").string());
    // Shows first that a normal name is found in this folder, so the misses below come from the
    // names themselves.
    ASSERT_EQ(open_text(storage, "script", "keep.txt"), "inside");
    // The length of 9 keeps the zero byte in the string. Cut at that byte, the name would become
    // "keep.txt", which exists, and the open would succeed.
    const std::string zero_byte("keep.txt\0", 9);
    test::LogCapture log;
    struct Case {
        std::string folder;
        std::string name;
    };
    // The names climb with either slash, start at a root or a drive, or hide the climb in the
    // folder part, so both arguments need the check. Each refusal is a plain false without a log
    // line.
    for (const Case& c :
         {Case{"script", "..\\..\\x"}, Case{"script", "\\etc\\passwd"},
          Case{"script", "/etc/passwd"}, Case{"script", "C:\\x"}, Case{"script", "a/../../x"},
          Case{"script", "../../x"}, Case{"..", "x"}, Case{"script/..\\..", "x"},
          Case{"\\etc", "passwd"}, Case{"C:", "x"}, Case{"script", zero_byte}}) {
        pack_in in;
        EXPECT_FALSE(storage.Open(in, c.folder, c.name)) << c.folder << " | " << c.name;
    }
    EXPECT_TRUE(log.empty());
}

// ".." is refused only as a whole path component; two dots within a longer name are ordinary
// characters.
TEST_F(PackStorageTest, DotsInsideNamesAreAllowed) {
    // 表 is 95 5C: a byte-wise split would see ".." after its trail byte.
    dir.write(utf8(u8"game/表../f.txt"), "kanji");
    dir.write("game/script/a..b.txt", "dots");
    storage.AddPath((dir.path() / "game").string());
    EXPECT_EQ(open_text(storage, "\x95\x5C..", "f.txt"), "kanji");
    EXPECT_EQ(open_text(storage, "script", "a..b.txt"), "dots");
}

// An entry of the right name exists, but it is a FIFO. It has to count as missing, without an
// error and without waiting for a writer.
TEST_F(PackStorageTest, FifoIsNotAFile) {
    std::filesystem::create_directories(dir.path() / "game/script");
    ASSERT_EQ(mkfifo((dir.path() / "game/script/p.txt").c_str(), 0600), 0);
    storage.AddPath((dir.path() / "game").string());
    EXPECT_EQ(open_text(storage, "script", "p.txt"), "<missing>");
}

}  // namespace
