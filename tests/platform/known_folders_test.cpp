/*
 * Looks up the documents, local data and roaming data folders from HOME and the XDG variables.
 * Each test builds a small home in a temporary folder, sets the variables and compares the answer
 * with engine(), which gives the expected path in the form the platform functions return. A lookup
 * without an answer is an empty optional, whether the folder is absent or its name cannot be
 * expressed.
 */
#include "platform/files/known_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/engine_path.h"
#include "tests/support/temp_dir.h"

namespace {

using test::engine;

TEST(KnownFolders, DocumentsFollowTheXdgRules) {
    test::TempDir dir;
    auto home = dir.path() / "home";
    std::filesystem::create_directories(home / "Docs");
    std::filesystem::create_directories(home / "Documents");
    test::ScopedEnv home_env("HOME", home.c_str());
    // Without this variable the configuration is looked for in .config under the test's home,
    // where the cases below write user-dirs.dirs.
    test::ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    const std::string docs_dir = (home / "Docs").string();
    struct Case {
        const char* name;
        const char* env;        // XDG_DOCUMENTS_DIR, or nullptr
        const char* user_dirs;  // user-dirs.dirs text, or nullptr
        std::filesystem::path expected;
    };
    // The case where the environment wins names a different folder in the file, so reading the
    // file first would show. In the relative case both sources are unusable and the default
    // Documents folder is left.
    const Case cases[] = {
        {"from user-dirs.dirs with $HOME", nullptr, "# x\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",
         home / "Docs"},
        {"the environment wins", docs_dir.c_str(), "XDG_DOCUMENTS_DIR=\"$HOME/Nope\"\n",
         home / "Docs"},
        {"relative values are ignored", "Docs", "XDG_DOCUMENTS_DIR=\"Docs\"\n", home / "Documents"},
        {"nothing set", nullptr, nullptr, home / "Documents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedEnv docs("XDG_DOCUMENTS_DIR", c.env);
        // Removes the file of the previous case, which would otherwise answer for a case that has
        // none.
        std::filesystem::remove(home / ".config/user-dirs.dirs");
        if (c.user_dirs) dir.write("home/.config/user-dirs.dirs", c.user_dirs);
        auto found = platform::DocumentsDir();
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, engine(c.expected));
    }
    // With no setting and no Documents folder, the home folder itself is the answer.
    std::filesystem::remove(home / "Documents");
    EXPECT_EQ(*platform::DocumentsDir(), engine(home));
}

TEST(KnownFolders, DataFoldersAreMadeOnlyWhenAsked) {
    test::TempDir dir;
    auto home = dir.path() / "home";
    std::filesystem::create_directories(home);
    test::ScopedEnv home_env("HOME", home.c_str());
    // A relative value is ignored, so the local folder falls back to .local/share under the home.
    test::ScopedEnv data("XDG_DATA_HOME", "relative");
    test::ScopedEnv config("XDG_CONFIG_HOME", (dir.path() / "cfg/deep").c_str());

    // Asked without permission to create, the lookup finds nothing. It must come before the
    // creating call, which makes the folder exist.
    EXPECT_FALSE(platform::LocalDataDir(false).has_value());
    auto local = platform::LocalDataDir(true);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(*local, engine(home / ".local/share"));
    EXPECT_FALSE(platform::RoamingDataDir(false).has_value());
    auto roaming = platform::RoamingDataDir(true);
    ASSERT_TRUE(roaming.has_value());
    EXPECT_EQ(*roaming, engine(dir.path() / "cfg/deep"));
    // Each missing level must be made with access for the owner alone, not just the last one.
    for (auto made :
         {home / ".local", home / ".local/share", dir.path() / "cfg", dir.path() / "cfg/deep"}) {
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
}

TEST(KnownFolders, NamesWithoutACp932FormAreNotFound) {
    test::TempDir dir;
    // The folder exists, so only its name can be the reason for the empty result: neither the
    // accented letter nor the emoji has a CP932 form.
    auto odd = dir.path() / u8"caf\u00e9\U0001F600";
    std::filesystem::create_directories(odd);
    test::ScopedEnv data("XDG_DATA_HOME", odd.c_str());
    EXPECT_FALSE(platform::LocalDataDir(false).has_value());
    auto kana = dir.path() / u8"\u3042";
    std::filesystem::create_directories(kana);
    // Set on top of the first value. Locals are destroyed in reverse order, so the two settings
    // are undone in the right sequence.
    test::ScopedEnv data2("XDG_DATA_HOME", kana.c_str());
    auto found = platform::LocalDataDir(false);
    ASSERT_TRUE(found.has_value());
    // The kana letter is the two bytes 82 A0 in CP932, and the separator before it is a backslash,
    // which makes three bytes.
    EXPECT_EQ(found->substr(found->size() - 3), "\\\x82\xA0");
}

}  // namespace
