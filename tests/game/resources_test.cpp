// Resources: default extensions, text files, and the packs mounted beside the program.
#include "game/resources.h"

#include <random>
#include <string>

#include "base/proxy_stream.h"
#include "pack_key.h"
#include "tests/game/game_core_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/pack/pack_writer.h"

namespace {

// Loads files by folder and name from a game folder that each test fills itself. SetUp writes
// files that hold their own names, so the text read back tells which one was picked, and WritePack
// builds packs whose one entry, script/x.txt, carries a text that identifies the pack. Tests call
// MountPacks before they open anything, and packs have to be written before that call.
class Resources : public test::GameCoreTest {
protected:
    void SetUp() override {
        GameCoreTest::SetUp();
        for (const char* name : {"a.bmp", "a.png", "plain", "b.mng", "b.psd", "c.psd"})
            Write(std::string("data/") + name, name);
    }

    void WritePack(const std::string& file, std::string_view key, uint32_t version,
                   const std::string& text) const {
        Write(file, pack_build(key, version, {{"script", {{"x.txt", text}}}}));
    }
};

// The content of what was opened: each file holds its own name.
std::string opened(const char* name, const std::vector<std::string>& extensions) {
    pack_in stream;
    if (!OpenResource(stream, "data", name, extensions)) return "(none)";
    std::string bytes(stream.size(), '\0');
    stream.read(bytes.data(), uint32_t(bytes.size()));
    return bytes;
}

// The cases cover a name with its own extension, one that gets a default, the bare name as
// fallback, and the order of the defaults: "b" finds b.mng before b.psd. "a.gif" finds nothing
// although a.png exists, as a written extension is not replaced.
TEST_F(Resources, DefaultExtensionsComeFirstOnlyForNamesWithout) {
    MountPacks();
    struct Case {
        const char* name;
        std::vector<std::string> extensions;
        const char* file;
    } cases[] = {
        {"a.bmp", {"png"}, "a.bmp"},    {"a", {"png"}, "a.png"},
        {"plain", {"png"}, "plain"},    {"b", {"mng", "psd"}, "b.mng"},
        {"c", {"mng", "psd"}, "c.psd"}, {"a.gif", {"png"}, "(none)"},
        {"missing", {"png"}, "(none)"}, {"a", {}, "(none)"},
    };
    for (const Case& c : cases) EXPECT_EQ(opened(c.name, c.extensions), c.file) << c.name;
}

TEST_F(Resources, TextEndsAtTheFirstZeroByteAndAMissingOneKeepsTheTarget) {
    MountPacks();
    // The length is given because the text would otherwise end at the zero byte: 6 + 1 + 5 is 12.
    Write("system/zero.txt", std::string("before\0after", 12));
    std::string text = "old";
    EXPECT_FALSE(LoadTextResource(text, "system", "missing"));
    EXPECT_EQ(text, "old");
    EXPECT_TRUE(LoadTextResource(text, "system", "zero"));
    EXPECT_EQ(text, "before");
    // An empty file counts as found and replaces the "before" left in text, unlike a missing one.
    Write("system/empty.txt", "");
    EXPECT_TRUE(LoadTextResource(text, "system", "empty"));
    EXPECT_EQ(text, "");
}

// Packs beside the program win over loose files by version, and between equal versions the
// first by name; files that are not packs of this game are left out without a word.
TEST_F(Resources, PacksOfThisGameWinByVersionThenByName) {
    Write("script/x.txt", "loose");
    // b.dat is written before a.dat, so a win for "a" does not come from the order of creation.
    WritePack("b.dat", ruvima_pack_key, 1, "b");
    WritePack("a.dat", ruvima_pack_key, 1, "a");
    // Version 9 would beat both others if a pack with a different key were accepted.
    WritePack("other.dat", "another key", 9, "other");
    // The fixed seed gives the same junk bytes on each run.
    std::mt19937 random(7);
    std::string junk(4096, '\0');
    for (char& byte : junk) byte = char(random());
    Write("junk.dat", junk);
    test::LogCapture log;
    MountPacks();
    std::string text;
    EXPECT_TRUE(LoadTextResource(text, "script", "x"));
    EXPECT_EQ(text, "a");
    EXPECT_TRUE(log.empty()) << log.last();
}

TEST_F(Resources, AHigherVersionWinsWhateverItsName) {
    WritePack("a.dat", ruvima_pack_key, 1, "a");
    // The extension in capitals is recognised too, and version 2 beats version 1 without the names
    // being compared.
    WritePack("Z.DAT", ruvima_pack_key, 2, "z");
    MountPacks();
    std::string text;
    EXPECT_TRUE(LoadTextResource(text, "script", "x"));
    EXPECT_EQ(text, "z");
}

TEST_F(Resources, WithoutPacksTheProgramFolderServesLooseFiles) {
    Write("script/x.txt", "loose");
    MountPacks();
    std::string text;
    EXPECT_TRUE(LoadTextResource(text, "script", "x"));
    EXPECT_EQ(text, "loose");
}

}  // namespace
