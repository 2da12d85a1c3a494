/*
 * Gives platform::os_path paths as the engine writes them, with either separator and double-byte
 * characters, and compares the result with the UTF-8 path expected from the system. Most tests
 * first build a small tree in a temporary folder, because the answer depends on what is on disk: a
 * component that is missing as written may match another one that differs in case. The game folder
 * comes from an environment variable, which is set for the length of a scope so that tests do not
 * affect each other.
 */
#include "platform/files/os_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace {

using test::from_hex;

// A u8 literal is made of char8_t and does not convert to std::string; the cast reads the same
// bytes as char.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Proves that a converted path works with a plain open(). A failure comes back as text in angle
// brackets, so the failed comparison names the step. At most 64 bytes are read, enough for the
// short contents used here.
std::string read_through_open(const std::string& os_path) {
    int fd = open(os_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "<cannot open>";
    char buffer[64];
    ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    return n < 0 ? "<cannot read>" : std::string(buffer, size_t(n));
}

TEST(OsPath, TrailByteBackslashIsNotASeparator) {
    test::TempDir dir;
    dir.write(utf8(u8"表/ソ.txt"), "hello");
    // 表 = 95 5C, then a real "\", then ソ = 83 5C: only the middle byte separates.
    std::string engine = dir.path().string() + "\\" + from_hex("95 5C 5C 83 5C 2E 74 78 74");
    std::optional<std::string> os = platform::os_path(engine);
    ASSERT_TRUE(os);
    EXPECT_EQ(*os, dir.path().string() + "/" + utf8(u8"表/ソ.txt"));
    EXPECT_EQ(read_through_open(*os), "hello");
}

TEST(OsPath, LeadingGStandsForTheGameFolder) {
    test::TempDir dir;
    test::ScopedEnv game("RUVIMA_GAME_DIR", dir.path().c_str());
    std::string root = dir.path().string();
    struct Case {
        const char* engine;
        std::string os;
    };
    // The drive letter works in either case. A slash at the end of a longer path is kept, but the
    // bare root comes back without one.
    for (const Case& c : {
             Case{"G:\\x.dat", root + "/x.dat"},
             Case{"g:/image\\back/", root + "/image/back/"},
             Case{"G:\\\\sound//bgm", root + "/sound/bgm"},  // doubled separators collapse
             Case{"G:\\", root},
             Case{"G:", root},
         })
        EXPECT_EQ(platform::os_path(c.engine), c.os) << c.engine;
}

TEST(OsPath, GameFolderComesFromTheEnvironmentElseTheProgram) {
    test::TempDir dir;
    {
        // The slash at the end is dropped, so that joining a name to the folder later gives one
        // separator and not two.
        std::string with_slash = dir.path().string() + "/";
        test::ScopedEnv game("RUVIMA_GAME_DIR", with_slash.c_str());
        EXPECT_EQ(platform::game_folder(), dir.path().string());
    }
    // A null or empty value counts as not set, and the folder of the running program is used
    // instead. The cast gives both list entries the same type, which the loop needs.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        test::ScopedEnv game("RUVIMA_GAME_DIR", unset);
        EXPECT_EQ(platform::game_folder(),
                  std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
    }
}

TEST(OsPath, OtherPathsStayRelativeOrAbsolute) {
    struct Case {
        const char* engine;
        const char* os;
    };
    for (Case c : {
             Case{"save\\static.sav", "save/static.sav"},
             Case{"\\no-such-root-folder\\x", "/no-such-root-folder/x"}, Case{"/", "/"},
             Case{"C:\\x", "C:/x"},  // only G: names a folder of the engine
         })
        EXPECT_EQ(platform::os_path(c.engine), c.os) << c.engine;
}

TEST(OsPath, ComponentsThatDoNotConvertAreNotFound) {
    // The three fail for different reasons: a byte that starts no character, a lead byte with
    // nothing after it, and a zero byte inside the name. The length 5 is given because the literal
    // would otherwise end at that zero.
    for (std::string engine :
         {from_hex("61 5C 80 62"), from_hex("61 5C 95"), std::string("a\\b\0c", 5)})
        EXPECT_FALSE(platform::os_path(engine)) << test::hex_dump(engine);
}

TEST(OsPath, MissingComponentsFallBackToTheFirstCaseInsensitiveMatch) {
    test::TempDir dir;
    dir.write("Script/Start.TXT", "s");
    // Two folders that differ only in case, which needs a case-sensitive file system. "Data"
    // matches neither exactly, so the first in byte order is taken, and "D" (0x44) comes before
    // "d" (0x64).
    dir.write("DATA/one", "1");
    dir.write("data/two", "2");
    dir.write(utf8(u8"Ａ/表.TXT"), "wide");
    std::string root = dir.path().string();
    struct Case {
        const char* engine;  // below the folder
        std::string os;
    };
    for (const Case& c : {
             Case{"script\\start.txt", root + "/Script/Start.TXT"},
             Case{"SCRIPT/START.txt", root + "/Script/Start.TXT"},
             Case{"Data\\one", root + "/DATA/one"},  // "DATA" sorts before "data"
             Case{"data\\two", root + "/data/two"},  // an exact match needs no fallback
             Case{"Ａ\\表.txt", root + "/" + utf8(u8"Ａ/表.TXT")},
             Case{"ａ\\表.TXT",
                  root + "/" + utf8(u8"ａ/表.TXT")},  // full-width letters keep their case
             Case{"script\\missing.txt", root + "/Script/missing.txt"},
             Case{"nothing\\here", root + "/nothing/here"},
         }) {
        // The root already has its exact spelling, so just the components after it can need the
        // fallback. Where nothing matches, as with "missing.txt", the name is kept as given.
        std::string engine = root + "\\" + c.engine;
        EXPECT_EQ(platform::os_path(engine), c.os) << c.engine;
    }
}

TEST(OsPath, ForCreateKeepsTheLastComponentAsGiven) {
    test::TempDir dir;
    dir.write("Save/old.sav", "o");
    std::string root = dir.path().string();
    EXPECT_EQ(platform::os_path(root + "\\save\\NEW.sav", true), root + "/Save/NEW.sav");
    // For creation the folder is still matched to "Save", but "OLD.sav" stays as written beside
    // the existing "old.sav". The same path without the flag finds the old file.
    EXPECT_EQ(platform::os_path(root + "\\save\\OLD.sav", true), root + "/Save/OLD.sav");
    EXPECT_EQ(platform::os_path(root + "\\save\\OLD.sav"), root + "/Save/old.sav");
    EXPECT_EQ(platform::os_path(root + "\\save\\old.sav", true), root + "/Save/old.sav");
}

}  // namespace
