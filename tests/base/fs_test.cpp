#include "base/fs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/path.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace {

using Names = std::vector<std::string>;

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A temporary folder that is also the game folder, so engine paths can say "G:\...".
class GameFolder : public testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv game{"RUVIMA_GAME_DIR", dir.path().c_str()};
};

using FileSystem = GameFolder;

TEST_F(FileSystem, GameFolderHoldsTheProgramPath) {
    dir.write("x.dat", "x");
    EXPECT_EQ(path_directory(fs_module_path()), "G:\\");
    EXPECT_EQ(fs_module_path(),
              "G:\\" + std::filesystem::read_symlink("/proc/self/exe").filename().string());
    EXPECT_TRUE(fs_is_file("G:\\x.dat"));
    EXPECT_TRUE(fs_is_file(path_join(path_directory(fs_module_path()), "x.dat")));
}

TEST_F(FileSystem, FilesAreRegularFilesAndFoldersAreFolders) {
    dir.write("x.dat", "x");
    dir.write("Sub/inner.txt", "i");
    dir.write(utf8(u8"表/ソ.txt"), "s");
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool file, directory;
    };
    for (const Case& c : {
             Case{"G:\\x.dat", true, false},
             Case{"G:\\X.DAT", true, false},  // through the case fallback
             Case{"G:\\x.dat\\", false, false}, Case{"G:\\sub", false, true},
             Case{"G:\\sub\\", false, true}, Case{"G:\\", false, true},
             Case{"G:\\表\\ソ.txt", true, false}, Case{"G:\\表", false, true},
             Case{"G:\\pipe", false, false},  // only regular files count as files
             Case{"G:\\missing", false, false},
             Case{"G:\\\x80", false, false},  // no UTF-8 form: not found
         }) {
        EXPECT_EQ(fs_is_file(c.path), c.file) << test::cp932_to_utf8(c.path);
        EXPECT_EQ(fs_is_directory(c.path), c.directory) << test::cp932_to_utf8(c.path);
    }
}

TEST_F(FileSystem, MakeDirectoryCreatesOneLevel) {
    dir.write("Save/keep", "k");
    EXPECT_TRUE(fs_make_directory("G:\\new"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "new"));
    EXPECT_FALSE(fs_make_directory("G:\\new"));  // exists already
    EXPECT_TRUE(fs_make_directory("G:\\trailing\\"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "trailing"));
    EXPECT_FALSE(fs_make_directory("G:\\missing\\deep"));
    EXPECT_TRUE(fs_make_directory("G:\\save\\Child"));  // folders above take the case fallback
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Save" / "Child"));
    EXPECT_TRUE(fs_make_directory("G:\\表"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / utf8(u8"表")));
}

TEST_F(FileSystem, ListFilesLeavesOutFoldersAndDotNames) {
    for (const char* name : {".hidden", "sub/x", "b.dat", "A.DAT", "c.txt"}) dir.write(name, "");
    struct Case {
        const char* pattern;
        Names names;
    };
    for (const Case& c : {
             Case{"*.dat", {"A.DAT", "b.dat"}},
             Case{"*", {"A.DAT", "b.dat", "c.txt"}},
             Case{"?.*", {"A.DAT", "b.dat", "c.txt"}},
             Case{"*.png", {}},
             Case{"", {}},
             Case{"sub", {}},
         })
        EXPECT_EQ(fs_list_files("G:\\", c.pattern), c.names) << c.pattern;
    EXPECT_EQ(fs_list_files("G:", "SUB\\*"), Names{"x"});
    EXPECT_EQ(fs_list_files("G:\\SUB\\", "*"), Names{"x"});
    EXPECT_EQ(fs_list_files("G:\\missing", "*"), Names{});
}

TEST_F(FileSystem, ListFilesSortsIgnoringAsciiCaseThenByBytes) {
    for (const char* name : {"c.dat", "a.dat", "B.dat", "A.dat", "_x.dat", "ab.dat"})
        dir.write(name, "");
    // "_" (5F) sorts after "A" by raw bytes but before "a" once letters are folded.
    EXPECT_EQ(fs_list_files("G:\\", "*.dat"),
              (Names{"_x.dat", "A.dat", "a.dat", "ab.dat", "B.dat", "c.dat"}));
}

TEST_F(FileSystem, ListFilesMatchesCp932Characters) {
    dir.write(utf8(u8"表1.dat"), "");
    dir.write(utf8(u8"ソ.dat"), "");
    dir.write(utf8(u8"é.dat"), "");  // has no CP932 form: left out
    dir.write("x.dat", "");
    EXPECT_EQ(fs_list_files("G:\\", "?.dat"), (Names{"x.dat", "ソ.dat"}));
    EXPECT_EQ(fs_list_files("G:\\", "表?.DAT"), Names{"表1.dat"});
    EXPECT_EQ(fs_list_files("G:\\", "*\\*"), Names{});  // "ソ" ends in 5C but is no folder
    EXPECT_EQ(fs_list_files("G:\\", "*").size(), 3u);
}

TEST_F(FileSystem, ListFilesLeavesOutNamesThatWouldOpenAnotherFile) {
    // Each of these would list as "a\b.dat" (or a name that reads back as another), and
    // joined to its folder it would name a file inside "a", or nothing at all.
    dir.write(utf8(u8"a¥b.dat"), "yen");
    dir.write("a\\b.dat", "backslash");
    dir.write(utf8(u8"x—.dat"), "dash");
    dir.write("a/b.dat", "inside a");
    dir.write("ok.dat", "ok");
    std::vector<std::string> listed = fs_list_files("G:\\", "*.dat");
    EXPECT_EQ(listed, Names{"ok.dat"});
    for (const std::string& name : listed) EXPECT_TRUE(fs_is_file(path_join("G:\\", name)));
}

}  // namespace
