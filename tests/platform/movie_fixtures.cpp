/*
 * Makes the movie fixtures on first use by running the script with a temporary folder as its
 * argument. The folder and the outcome are kept in function statics, so later calls run nothing
 * but check the outcome again: a failed script fails each test that asks.
 */
#include "tests/platform/movie_fixtures.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace test {

const std::filesystem::path& movie_fixtures() {
    static std::unique_ptr<TempDir> dir;
    static bool made = false;
    if (!dir) {
        dir = std::make_unique<TempDir>();
        std::string script = RUVIMA_MAKE_MOVIES;
        std::string target = dir->path().string();
        char* argv[] = {script.data(), target.data(), nullptr};
        pid_t child = 0;
        // The value -1 does not read as a normal exit, so a script that cannot be spawned counts
        // as failed.
        int status = -1;
        if (posix_spawn(&child, script.c_str(), nullptr, nullptr, argv, environ) == 0)
            waitpid(child, &status, 0);
        made = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_TRUE(made) << "make-movies.sh failed: is the ffmpeg package installed?";
    return dir->path();
}

}  // namespace test
