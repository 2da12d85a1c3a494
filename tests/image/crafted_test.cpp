/*
 * Runs the crafted files through the readers twice: in this process, where the captured log is
 * inspected, and through imgdump in a child process, where exit status and stderr take the log's
 * place. Both tests loop over crafted_cases(), so a case added there is covered by both. Pinned
 * positions are compared only in the first test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "tests/image/crafted_cases.h"
#include "tests/image/load_helpers.h"
#include "tests/support/sanitized.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(CraftedFiles, EachLogsTheReadersLineThenTheLoadError) {
    for (const fixture::crafted_case& c : fixture::crafted_cases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log = fixture::failed_load_log(c.file, c.name);
        // An ASSERT, because log[1] is read below and needs the second line to exist.
        ASSERT_EQ(log.size(), 2u) << log.back();
        EXPECT_EQ(log[0].substr(0, c.first_line.size()), c.first_line);
        const std::string load_error = "load error: " + c.name + "[";
        EXPECT_EQ(log[1].substr(0, load_error.size()), load_error);
        if (!c.position.empty()) {
            EXPECT_EQ(log[1], "load error: " + c.name + c.position);
        }
    }
}

// The same files through imgdump in a child limited to 512 MiB of address space: a guard that
// only worked by luck of the allocator would fail here.
TEST(CraftedFiles, FailCleanlyWithinHalfAGigabyte) {
    if (test::sanitized)
        GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than the limit";
    // Without prlimit the shell could not start the command and the cases would fail for a reason
    // unrelated to the readers.
    if (std::system("command -v prlimit > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "prlimit is missing";
    test::TempDir dir;
    for (const fixture::crafted_case& c : fixture::crafted_cases()) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir.write(c.name, c.file);
        const std::filesystem::path err = dir.path() / (c.name + ".err");
        // 512 × 1024 × 1024 is 536870912 bytes.
        const std::string command = "prlimit --as=536870912 '" IMGDUMP_PATH "' '" + file.string() +
                                    "' > /dev/null 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        // WEXITSTATUS has a meaning only after a normal exit, so this has to stop the test first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string stderr_text = dir.read(c.name + ".err");
        // imgdump names the stream by the path it was given.
        std::string first_line = c.first_line;
        // A line that does not mention the file stays unchanged; replace() at npos would throw.
        if (const size_t at = first_line.find(c.name); at != std::string::npos) {
            first_line.replace(at, c.name.size(), file.string());
        }
        EXPECT_THAT(stderr_text, testing::StartsWith(first_line));
        EXPECT_THAT(stderr_text, testing::HasSubstr("load error: " + file.string() + "["));
    }
}

}  // namespace
