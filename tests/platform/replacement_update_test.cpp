/*
 * Checks that open_replacement_for_update opens a second, read-write descriptor on the temporary
 * file of a pending FileReplacement, and returns -1 with errno set when it must refuse. begin()
 * has to come first, since it makes the temporary file that is then opened again. commit() puts
 * the new content in the target's place, while abandon() leaves the target as it was.
 */
#include "platform/files/replacement_update.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileReplacement;

class ReplacementUpdate : public ::testing::Test {
protected:
    std::string target() const { return (dir.path() / "save.dat").string(); }
    test::TempDir dir;
};

TEST_F(ReplacementUpdate, ReadsWhatTheReplacementsOwnDescriptorWrote) {
    dir.write("save.dat", "old");
    FileReplacement replacement;
    platform::File file = replacement.begin(target());
    ASSERT_TRUE(file.is_open());
    int fd = platform::open_replacement_for_update(replacement);
    ASSERT_GE(fd, 0);
    // Both descriptors are on the one temporary file.
    ASSERT_TRUE(file.write("ne", 2));
    // Offset 2 follows the "ne" written through the other descriptor, so reading "new" back shows
    // that both writes reached the one file. The fourth byte of `back` stays zero and ends the
    // string.
    EXPECT_EQ(::pwrite(fd, "w", 1, 2), 1);
    char back[4] = {};
    EXPECT_EQ(::pread(fd, back, 3, 0), 3);
    EXPECT_STREQ(back, "new");
    ::close(fd);
    ASSERT_TRUE(replacement.commit(file));
    EXPECT_EQ(dir.read("save.dat"), "new");
}

TEST_F(ReplacementUpdate, RefusesANamePlantedInTheTemporaryFilesPlace) {
    const struct {
        const char* what;
        std::function<void(const std::string& temporary, const test::TempDir& dir)> plant;
    } cases[] = {
        {"a link", [](const std::string& t,
                      const test::TempDir& d) { fs::create_symlink(d.path() / "other", t); }},
        {"a hard link",
         [](const std::string& t, const test::TempDir& d) {
             fs::create_hard_link(d.path() / "other", t);
         }},
        {"a fifo", [](const std::string& t, const test::TempDir&) { ::mkfifo(t.c_str(), 0600); }},
        {"a file with content",
         [](const std::string& t, const test::TempDir& d) {
             fs::copy_file(d.path() / "other", t);
         }},
    };
    for (const auto& c : cases) {
        dir.write("save.dat", "old");
        dir.write("other", "planted");
        FileReplacement replacement;
        platform::File file = replacement.begin(target());
        ASSERT_TRUE(file.is_open()) << c.what;
        // The real temporary has to go first: links, fifos and copies cannot be made under a name
        // that exists.
        fs::remove(replacement.temporary_path());
        c.plant(replacement.temporary_path(), dir);
        // Cleared so that a nonzero value afterwards comes from the refused call and not from an
        // earlier one.
        errno = 0;
        EXPECT_EQ(platform::open_replacement_for_update(replacement), -1) << c.what;
        EXPECT_NE(errno, 0) << c.what;
        replacement.abandon();
        // Read under its own name, this shows that nothing was written through the planted link.
        EXPECT_EQ(dir.read("other"), "planted") << c.what;
        EXPECT_EQ(dir.read("save.dat"), "old") << c.what;
    }
}

TEST_F(ReplacementUpdate, RefusesWhenNoReplacementIsPending) {
    FileReplacement replacement;
    EXPECT_EQ(platform::open_replacement_for_update(replacement), -1);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
