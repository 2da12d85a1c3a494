// Every file staged for the demo reads back byte for byte through PackStorage mounted as the
// engine mounts a game folder: its packs first, then the folder itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/pack_storage.h"
#include "pack_key.h"
#include "platform/text/cp932_convert.h"
#include "tests/demo/file_bytes.h"

namespace {

namespace fs = std::filesystem;

const fs::path game = RUVIMA_DEMO_BUILD "/game";
const fs::path stage = RUVIMA_DEMO_BUILD "/stage";

std::string read_all(stream_in& in) {
    std::string bytes(in.size(), '\0');
    in.read(bytes.data(), uint32_t(bytes.size()));
    return bytes;
}

// What the game should find under each UTF-8 relative path: the staged trees, later ones
// outranking earlier ones.
std::map<std::string, std::string> expected_files() {
    std::map<std::string, std::string> files;
    for (const char* tree : {"loose", "pack", "patch"}) {
        const fs::path root = stage / tree;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const auto rel = entry.path().lexically_relative(root).u8string();
            files[std::string(rel.begin(), rel.end())] = test::file_bytes(entry.path());
        }
    }
    return files;
}

class DemoGame : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* pack : {"demo.dat", "patch.dat"}) {
            ASSERT_TRUE(storage.AddPack((game / pack).string(), ruvima_pack_key)) << pack;
        }
        storage.AddPath(game.string());
    }

    // The folder and name as the engine asks for them: CP932, split at the last "/".
    std::string open(const std::string& utf8_path) {
        std::string cp932;
        EXPECT_TRUE(platform::utf8_to_cp932(utf8_path, cp932)) << utf8_path;
        const size_t slash = cp932.rfind('/');
        pack_in in;
        if (!storage.Open(in, cp932.substr(0, slash), cp932.substr(slash + 1))) return "<missing>";
        return read_all(in);
    }

    PackStorage storage;
};

TEST_F(DemoGame, EveryStagedFileReadsBackUnchanged) {
    const auto files = expected_files();
    ASSERT_GT(files.size(), 40u);
    for (const auto& [path, bytes] : files) EXPECT_TRUE(open(path) == bytes) << path;
}

TEST_F(DemoGame, ThePatchOutranksThePackAndDiffersFromIt) {
    const std::string packed = test::file_bytes(stage / "pack/system/strings.txt");
    const std::string patched = test::file_bytes(stage / "patch/system/strings.txt");
    ASSERT_NE(packed, patched);
    EXPECT_EQ(open("system/strings.txt"), patched);
}

TEST_F(DemoGame, LooseFilesAreOnlyInTheFolderAndPackedOnesOnlyInPacks) {
    EXPECT_FALSE(fs::exists(game / "system/strings.txt"));
    EXPECT_FALSE(fs::exists(game / "image"));
    EXPECT_TRUE(fs::exists(game / "script/extra.txt"));
    // A name whose second byte is 0x5C is found as one character, not as a folder separator.
    std::string cp932;
    ASSERT_TRUE(platform::utf8_to_cp932("\xE8\xA1\xA8", cp932));
    EXPECT_EQ(cp932, "\x95\x5C");
    EXPECT_NE(open("image/back/\xE8\xA1\xA8\xE9\x80\x9A\xE3\x82\x8A.png"), "<missing>");
}

}  // namespace
