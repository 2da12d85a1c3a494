/*
 * Takes the lock that keeps a second instance out, and checks who is refused, where the lock file
 * is and what may stand at its path. The lock lasts as long as the returned object, and a null
 * result means refusal. Each test points the environment at its own temporary folder, so real
 * locks are not touched.
 */
#include "platform/files/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    test::TempDir dir;
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
    auto first = platform::AcquireInstanceLock("ruvima-test");
    ASSERT_NE(first, nullptr);
    struct stat info {};
    ASSERT_EQ(stat((dir.path() / "ruvima-test.lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(platform::AcquireInstanceLock("ruvima-test"), nullptr);  // same process, another open

    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs no destructors and cannot delete the parent's
    // temporary folder. Code 0 means that it was refused.
    if (child == 0) _exit(platform::AcquireInstanceLock("ruvima-test") ? 1 : 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child got the lock";

    // Dropping the object frees the lock, and the same name can then be taken again.
    first.reset();
    EXPECT_NE(platform::AcquireInstanceLock("ruvima-test"), nullptr);
}

TEST(InstanceLock, ALinkAtItsPathIsRefused) {
    test::TempDir dir;
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
    dir.write("target", "x");
    std::filesystem::create_symlink(dir.path() / "target", dir.path() / "game.lock");
    EXPECT_EQ(platform::AcquireInstanceLock("game"), nullptr);
}

TEST(InstanceLock, WithoutARuntimeFolderItUsesTheTemporaryFolder) {
    test::TempDir dir;
    // A relative value does not count as a runtime folder. The name in the temporary folder then
    // carries the user id, which keeps users who share that folder apart.
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", "relative/dir");
    test::ScopedEnv tmp("TMPDIR", dir.path().c_str());
    auto lock = platform::AcquireInstanceLock("game");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() /
                                                 ("game-" + std::to_string(getuid()) + ".lock")));
    // A folder instead of a file at the name is no lock.
    std::filesystem::create_directory(dir.path() / ("other-" + std::to_string(getuid()) + ".lock"));
    EXPECT_EQ(platform::AcquireInstanceLock("other"), nullptr);
}

}  // namespace
