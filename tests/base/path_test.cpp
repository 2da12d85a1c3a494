/*
 * Checks the path helpers on double-byte text, where the second byte of a character can be 5C, the
 * same value as a backslash. Tables of cases run through the helpers and the results are compared
 * byte for byte. The narrow literals hold the same double-byte codes that from_hex spells out, so
 * both forms are mixed in the tables. The tests share no state and can run in any order.
 */
#include "base/path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/text.h"

namespace {

using test::BytesAre;
using test::from_hex;

TEST(Path, SplitsByCharacterIntoFolderNameAndExtension) {
    struct Case {
        std::string path;
        std::string file_name, extension, directory;
    };
    // Directory and file name joined give the path back, except for "dir\": a final backslash
    // marks the path itself as a folder, so the name is empty and the directory is its parent,
    // here none. A colon or a slash also ends the directory, as in "C:x.txt".
    for (const Case& c : {
             Case{"a\\b\\c.txt", "c.txt", ".txt", "a\\b\\"},
             Case{"G:\\ruvima", "ruvima", "", "G:\\"},
             Case{"C:x.txt", "x.txt", ".txt", "C:"},
             Case{"c.tar.gz", "c.tar.gz", ".gz", ""},
             Case{"a.b\\c", "c", "", "a.b\\"},  // a dot in a folder is no extension
             Case{"image/back/bg.png", "bg.png", ".png", "image/back/"},
             Case{".hidden", ".hidden", ".hidden", ""},
             Case{"\\x", "x", "", "\\"},
             Case{"dir\\", "", "", ""},
             Case{"", "", "", ""},
             // 表 (95 5C), "\", ソ (83 5C), ".txt": only the middle 5C separates.
             Case{from_hex("95 5C 5C 83 5C 2E 74 78 74"), from_hex("83 5C 2E 74 78 74"), ".txt",
                  from_hex("95 5C 5C")},
             Case{"x\\表", "表", "", "x\\"},
             Case{"表", "表", "", ""},
             Case{"ソ.txt", "ソ.txt", ".txt", ""},
         }) {
        EXPECT_THAT(path_file_name(c.path), BytesAre(c.file_name)) << test::hex_dump(c.path);
        EXPECT_THAT(path_extension(c.path), BytesAre(c.extension)) << test::hex_dump(c.path);
        EXPECT_THAT(path_directory(c.path), BytesAre(c.directory)) << test::hex_dump(c.path);
    }
}

TEST(Path, DirectoryOfAFolderIsItsParentWithOrWithoutTheBackslash) {
    for (std::string folder : {"G:\\image\\back", "a\\表", "表\\ソ"}) {
        EXPECT_EQ(path_directory(folder), path_directory(folder + "\\")) << test::hex_dump(folder);
        // Two empty results would also be equal, so this makes the comparison above mean
        // something.
        EXPECT_NE(path_directory(folder), "");
    }
    EXPECT_EQ(path_directory("G:\\image\\back\\"), "G:\\image\\");
    EXPECT_THAT(path_directory("表\\ソ\\"), BytesAre("表\\"));
}

TEST(Path, TrailingBackslashIsJudgedByCharacter) {
    struct Case {
        std::string path, added, removed;
    };
    // Adding leaves a path alone if it already ends in a real backslash, and removing takes off
    // just one. For 95 5C 5C the first 5C belongs to the character and the second is the
    // separator, so removal gives 95 5C.
    for (const Case& c : {
             Case{"", "\\", ""},
             Case{"a", "a\\", "a"},
             Case{"a\\", "a\\", "a"},
             Case{"a/", "a/\\", "a/"},  // only a backslash counts as the final separator
             // A folder ending in 表 (95 5C) does not end in a backslash.
             Case{from_hex("95 5C"), from_hex("95 5C 5C"), from_hex("95 5C")},
             Case{from_hex("61 5C 83 5C"), from_hex("61 5C 83 5C 5C"), from_hex("61 5C 83 5C")},
             Case{from_hex("95 5C 5C"), from_hex("95 5C 5C"), from_hex("95 5C")},
         }) {
        EXPECT_THAT(path_add_backslash(c.path), BytesAre(c.added)) << test::hex_dump(c.path);
        EXPECT_THAT(path_remove_backslash(c.path), BytesAre(c.removed)) << test::hex_dump(c.path);
    }
}

TEST(Path, JoinAddsOneBackslash) {
    struct Case {
        std::string folder, name, joined;
    };
    // An empty folder still gets its backslash, so the result is "\x" and not "x".
    for (const Case& c : {
             Case{"G:", "x.dat", "G:\\x.dat"},
             Case{"G:\\", "x.dat", "G:\\x.dat"},
             Case{"", "x", "\\x"},
             Case{"表", "ソ.txt", from_hex("95 5C 5C 83 5C 2E 74 78 74")},
         })
        EXPECT_THAT(path_join(c.folder, c.name), BytesAre(c.joined));
}

TEST(Path, ChangeExtensionTakesTheNewOneWithOrWithoutItsDot) {
    struct Case {
        std::string path, extension, result;
    };
    // Only the last extension is replaced, so "G:\a.b.c" keeps ".b". An empty extension removes
    // the dot too, and a dot in a folder name does not count, so "x.y\表" is extended, not cut.
    for (const Case& c : {
             Case{"a\\b.txt", "png", "a\\b.png"},
             Case{"a\\b.txt", ".png", "a\\b.png"},
             Case{"a\\b", "bin", "a\\b.bin"},
             Case{"a\\b.txt", "", "a\\b"},
             Case{"G:\\a.b.c", ".d", "G:\\a.b.d"},
             Case{"x.y\\表", "txt", "x.y\\表.txt"},
         })
        EXPECT_THAT(path_change_extension(c.path, c.extension), BytesAre(c.result)) << c.path;
}

TEST(Path, LongPathsAreNotCut) {
    // The folder has 300 characters and the name 314, so the whole path has 618, well past the
    // classic Windows limit of 260.
    std::string folder(300, 'f');
    std::string name = std::string(300, 'n') + ".longextension";
    std::string path = path_join("G:\\" + folder, name);
    EXPECT_EQ(path_file_name(path), name);
    EXPECT_EQ(path_directory(path), "G:\\" + folder + "\\");
    EXPECT_EQ(path_change_extension(path, "png"),
              "G:\\" + folder + "\\" + std::string(300, 'n') + ".png");
}

}  // namespace
