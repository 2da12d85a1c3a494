// Replacing a file whole: the target holds its old bytes or all the new ones, a planted name is
// never followed, and no temporary file outlives a failure.
#include "base/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/replace_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Gives the permission bits alone, without the file type. lstat looks at the name itself, so a
// symbolic link is not followed.
mode_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

bool write_all(platform::File& file, const std::string& bytes) {
    return file.write(bytes.data(), bytes.size());
}

TEST(FileReplacement, CommitPutsTheNewBytesInPlaceWithTheTargetsMode) {
    test::TempDir dir;
    fs::path target = dir.write("a.sav", "old");
    ::chmod(target.c_str(), 0640);
    platform::FileReplacement replacement;
    platform::File file = replacement.begin(target.string());
    ASSERT_TRUE(file.is_open());
    // The temporary file lies beside its target, which keeps the final rename within one folder.
    EXPECT_EQ(replacement.temporary_path(), target.string() + ".tmp");
    ASSERT_TRUE(write_all(file, "new bytes"));
    EXPECT_EQ(dir.read("a.sav"), "old");  // nothing changes before the commit
    ASSERT_TRUE(replacement.commit(file));
    // The commit also closes the caller's file.
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(dir.read("a.sav"), "new bytes");
    EXPECT_EQ(mode_of(target), 0640u);
    // The temporary name is gone as well.
    EXPECT_EQ(test::sorted_names(dir.path()), Names{"a.sav"});
}

// A writer that reads back what it wrote goes through a duplicate of the temporary file's
// descriptor: no second open by name, and the commit still takes what it wrote.
TEST(FileReplacement, ADuplicateDescriptorWritesAndReadsBackTheTemporaryFile) {
    test::TempDir dir;
    fs::path target = dir.write("a.sav", "old");
    platform::FileReplacement replacement;
    platform::File file = replacement.begin(target.string());
    ASSERT_TRUE(file.is_open());
    // The duplicate is a descriptor of its own, so the test closes it itself and file stays open
    // for the commit.
    int fd = file.duplicate_descriptor();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "new", 3), 3);
    char back[3] = {};
    // pread reads from offset 0 without moving the position that the two descriptors share.
    ASSERT_EQ(::pread(fd, back, 3, 0), 3);
    EXPECT_EQ(std::string(back, 3), "new");
    ::close(fd);
    EXPECT_EQ(dir.read("a.sav"), "old");
    ASSERT_TRUE(replacement.commit(file));
    EXPECT_EQ(dir.read("a.sav"), "new");
    // A file that was never opened has no descriptor to duplicate.
    EXPECT_EQ(platform::File().duplicate_descriptor(), -1);
}

TEST(FileReplacement, ANewTargetTakesTheUmask) {
    test::TempDir dir;
    // The mask belongs to the whole process, so it is put back straight after begin. The result
    // shows that the mask in force at begin counts: 0666 without 027 is 0640.
    mode_t old_mask = ::umask(027);
    platform::FileReplacement replacement;
    platform::File file = replacement.begin((dir.path() / "b.sav").string());
    ::umask(old_mask);
    ASSERT_TRUE(write_all(file, "b"));
    ASSERT_TRUE(replacement.commit(file));
    EXPECT_EQ(mode_of(dir.path() / "b.sav"), 0640u);
}

TEST(FileReplacement, APlantedTemporaryNameIsNeverFollowed) {
    test::TempDir dir;
    fs::path target = dir.write("a.sav", "old");
    fs::path victim = dir.write("victim", "precious");
    // Opening this name without care would write through the link into victim.
    fs::create_symlink(victim, target.string() + ".tmp");
    dir.write("a.sav.tmp1", "someone else's");
    platform::FileReplacement replacement;
    platform::File file = replacement.begin(target.string());
    ASSERT_TRUE(file.is_open());
    // The plain name is taken by the link and tmp1 by a file, so the next number is used.
    EXPECT_EQ(replacement.temporary_path(), target.string() + ".tmp2");
    ASSERT_TRUE(write_all(file, "new"));
    ASSERT_TRUE(replacement.commit(file));
    EXPECT_EQ(dir.read("a.sav"), "new");
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_EQ(dir.read("a.sav.tmp1"), "someone else's");
    EXPECT_TRUE(fs::is_symlink(target.string() + ".tmp"));
}

TEST(FileReplacement, NoFreeTemporaryNameMeansNoReplacement) {
    test::TempDir dir;
    fs::path target = dir.write("a.sav", "old");
    dir.write("a.sav.tmp", "");
    // With the plain name above, these use up all ten names that begin tries.
    for (int i = 1; i <= 9; ++i) dir.write("a.sav.tmp" + std::to_string(i), "");
    platform::FileReplacement replacement;
    platform::File file = replacement.begin(target.string());
    EXPECT_FALSE(file.is_open());
    // Read right after the failed begin, before another call can change errno.
    EXPECT_EQ(errno, EEXIST);
    // Committing a file that was never opened fails and leaves the target alone.
    EXPECT_FALSE(replacement.commit(file));
    EXPECT_EQ(dir.read("a.sav"), "old");
    // The ten planted files and the target, with nothing added or removed.
    EXPECT_EQ(test::sorted_names(dir.path()).size(), 11u);
}

TEST(FileReplacement, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
    test::TempDir dir;
    dir.write("a.sav/inside", "kept");  // a folder cannot be renamed over
    platform::FileReplacement replacement;
    platform::File file = replacement.begin((dir.path() / "a.sav").string());
    // Writing works, since the temporary file has a name of its own; the folder gets in the way
    // only at the rename.
    ASSERT_TRUE(write_all(file, "new"));
    EXPECT_FALSE(replacement.commit(file));
    EXPECT_EQ(dir.read("a.sav/inside"), "kept");
    // The failed commit removed its temporary file.
    EXPECT_EQ(test::sorted_names(dir.path()), Names{"a.sav"});
}

TEST(FileReplacement, LeavingWithoutCommitAbandons) {
    test::TempDir dir;
    fs::path target = dir.write("a.sav", "old");
    {
        // Declared before file, so it is destroyed after it: the file is closed first, then the
        // replacement ends without a commit and its temporary file goes.
        platform::FileReplacement replacement;
        platform::File file = replacement.begin(target.string());
        ASSERT_TRUE(write_all(file, "new"));
    }
    EXPECT_EQ(dir.read("a.sav"), "old");
    EXPECT_EQ(test::sorted_names(dir.path()), Names{"a.sav"});
}

TEST(FileReplaceOut, WritesThenCommits) {
    test::LogCapture log;
    test::TempDir dir;
    test::ScopedCurrentDir current(dir.path());
    dir.write("s.sav", "old");
    {
        file_replace_out out("s.sav");
        EXPECT_EQ(out.write("abc", 3), 3u);
        EXPECT_EQ(out.write("de", 2), 2u);
        // The position counts the bytes of both writes, 3 + 2.
        EXPECT_EQ(out.tell(), 5u);
        out.commit();
        // Read while out still exists, which shows that the commit puts the bytes in place, not
        // the destructor.
        EXPECT_EQ(dir.read("s.sav"), "abcde");
        EXPECT_THROW(out.write("x", 1), std::runtime_error);  // the file is closed
    }
    EXPECT_EQ(dir.read("s.sav"), "abcde");
    {
        file_replace_out out("s.sav");
        // Never committed, so these bytes are discarded at the end of the block.
        out.write("zz", 2);
    }
    EXPECT_EQ(dir.read("s.sav"), "abcde");
    EXPECT_EQ(test::sorted_names(dir.path()), Names{"s.sav"});
}

TEST(FileReplaceOut, FailuresRaiseWithTheFileName) {
    test::LogCapture log;
    test::TempDir dir;
    test::ScopedCurrentDir current(dir.path());
    // The folder does not exist, so the constructor already raises. The message names the file
    // without its folder.
    EXPECT_THROW(file_replace_out("missing\\s.sav"), std::runtime_error);
    EXPECT_EQ(log.last(), "FIO error: s.sav");
    dir.write("d.sav/inside", "kept");
    // Construction succeeds although d.sav is a folder, because only the temporary file is opened
    // here.
    file_replace_out out("d.sav");
    // Cleared so that the last line can come only from the commit.
    log.clear();
    EXPECT_THROW(out.commit(), std::runtime_error);
    EXPECT_EQ(log.last(), "FIO error: d.sav");
    EXPECT_EQ(test::sorted_names(dir.path()), Names{"d.sav"});
}

}  // namespace
