/*
 * Checks what reaches the disk when scripts write files with the engine's hooks installed. Opening
 * an existing regular file in a w mode sends the bytes to a temporary file beside it, and closing
 * renames that over the target; missing targets, FIFOs and the r+ and a modes are written in
 * place. The fixture installs the hooks for each test and clears them afterwards. Tests compare
 * the target before and after the close, look for leftover files and read the log, where a failed
 * replacement leaves one line.
 */
#include "squirrel/script_file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqstdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>

#include "platform/system/system_error.h"
#include "sq/stdlib/path_hook.h"
#include "sq/stdlib/script_file.h"
#include "squirrel/script_paths.h"
#include "tests/sq/support/vm_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using sqstd::script_file;

// The engine's file access for scripts, given back to the plain defaults afterwards.
class EngineScriptFiles : public sq_test::StdlibVm {
protected:
    void SetUp() override {
        StdlibVm::SetUp();
        use_engine_paths_for_scripts();
    }
    void TearDown() override {
        // The VM closes first, so files that scripts still hold end with the hooks in place. The
        // hooks are global and would otherwise stay on for later tests.
        StdlibVm::TearDown();
        sqstd::set_path_mapping(nullptr);
        sqstd::set_file_replacer(nullptr);
    }

    std::string path(const char* name) { return (dir.path() / name).string(); }

    // The folder's entries other than `name`: what a replacement may have left behind.
    std::vector<std::string> others(const char* name) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename() != name) out.push_back(e.path().filename().string());
        return out;
    }

    // The one line a failed replacement logs, with the script's path and the system's text.
    void expect_logged_once(const char* name, int error) {
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"script file: " + path(name) +
                                           " not replaced: " + platform::system_error_text(error)});
    }

    static std::string read_all(script_file& f) {
        std::string out;
        char buffer[64];
        while (size_t n = f.read(buffer, sizeof buffer)) out.append(buffer, n);
        return out;
    }

    test::TempDir dir;
    test::LogCapture log;
};

TEST_F(EngineScriptFiles, WriteModesReplaceTheFileWholeWhenClosed) {
    const struct {
        const char* mode;
        const char* written;  // the target's bytes after the close
    } cases[] = {
        {"w", "new\r\n"}, {"wt", "new\r\n"}, {"wb", "new\n"},    {"w+", "new\r\n"},
        {"w+b", "new\n"}, {"wb+", "new\n"},  {"w+t", "new\r\n"},
    };
    for (const auto& c : cases) {
        dir.write("save.dat", "old");
        auto f = script_file::open(path("save.dat"), c.mode);
        ASSERT_TRUE(f) << c.mode;
        EXPECT_EQ(f->write("new\n", 4), 4u) << c.mode;
        ASSERT_TRUE(f->flush());
        // Even flushed bytes are not visible in the target, because they go to the temporary file
        // until the close.
        EXPECT_EQ(dir.read("save.dat"), "old") << c.mode;
        if (std::string_view(c.mode).find('+') != std::string_view::npos) {
            ASSERT_TRUE(f->seek(0, script_file::origin::begin));
            // Text modes turn CR LF back into a newline on reading, so the same four bytes come
            // back in each of these modes.
            EXPECT_EQ(read_all(*f), "new\n") << c.mode;
        }
        EXPECT_TRUE(f->close()) << c.mode;
        EXPECT_EQ(dir.read("save.dat"), c.written) << c.mode;
        EXPECT_TRUE(others("save.dat").empty()) << c.mode;
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineScriptFiles, ReplacementKeepsThePermissionBits) {
    dir.write("save.dat", "old");
    ASSERT_EQ(::chmod(path("save.dat").c_str(), 0604), 0);
    // The file object is a temporary: it is destroyed at the end of the statement, and that closes
    // it and replaces the target.
    script_file::open(path("save.dat"), "wb")->write("n", 1);
    struct stat info {};
    ASSERT_EQ(::stat(path("save.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    EXPECT_EQ(dir.read("save.dat"), "n");
}

TEST_F(EngineScriptFiles, AMissingTargetExistsAsSoonAsItIsOpened) {
    auto f = script_file::open(path("new.dat"), "wb");
    ASSERT_TRUE(f);
    EXPECT_TRUE(fs::exists(path("new.dat")));
    // There are no old contents to protect, so the file is created and written directly, and a
    // second reader sees flushed bytes before the close.
    EXPECT_FALSE(f->replaces_target());
    f->write("a", 1);
    f->flush();
    auto reader = script_file::open(path("new.dat"), "rb");
    ASSERT_TRUE(reader);
    EXPECT_EQ(read_all(*reader), "a");
    f.reset();
    EXPECT_TRUE(others("new.dat").empty());
}

TEST_F(EngineScriptFiles, OtherModesWriteInPlace) {
    const struct {
        const char* mode;
        const char* write;
        const char* while_open;
    } cases[] = {
        {"r+b", "N", "Nld"}, {"ab", "+", "old+"}, {"a+b", "+", "old+"}, {"a", "+", "old+"}};
    for (const auto& c : cases) {
        dir.write("save.dat", "old");
        auto f = script_file::open(path("save.dat"), c.mode);
        ASSERT_TRUE(f) << c.mode;
        EXPECT_FALSE(f->replaces_target()) << c.mode;
        f->write(c.write, 1);
        ASSERT_TRUE(f->flush());
        EXPECT_EQ(dir.read("save.dat"), c.while_open) << c.mode;
        f.reset();
        EXPECT_EQ(dir.read("save.dat"), c.while_open) << c.mode;
        EXPECT_TRUE(others("save.dat").empty()) << c.mode;
    }
}

TEST_F(EngineScriptFiles, AFifoIsOpenedInPlace) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // A reader of our own, so that opening the writing end does not wait.
    int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto f = script_file::open(path("pipe"), "wb");
    ASSERT_TRUE(f);
    // Mode "wb" would replace a regular file, but renaming over a FIFO would cut off its reader,
    // so the pipe itself is written.
    EXPECT_FALSE(f->replaces_target());
    f->write("x", 1);
    ASSERT_TRUE(f->flush());
    char got = 0;
    EXPECT_EQ(::read(reader, &got, 1), 1);
    EXPECT_EQ(got, 'x');
    f.reset();
    ::close(reader);
    EXPECT_TRUE(others("pipe").empty());
}

TEST_F(EngineScriptFiles, AFailingRenameKeepsTheTargetAndLogsOneLine) {
    dir.write("save.dat", "old");
    auto f = script_file::open(path("save.dat"), "wb");
    ASSERT_TRUE(f);
    f->write("new", 3);
    // The target has become a folder meanwhile, so no file can be renamed over it.
    fs::remove(path("save.dat"));
    // rename() cannot put a regular file over a directory and fails with EISDIR.
    fs::create_directory(path("save.dat"));
    dir.write("save.dat/inside", "kept");
    EXPECT_FALSE(f->close());
    EXPECT_EQ(dir.read("save.dat/inside"), "kept");
    EXPECT_TRUE(others("save.dat").empty());
    expect_logged_once("save.dat", EISDIR);
}

TEST_F(EngineScriptFiles, NoTemporaryNameLeftRefusesTheOpenAndKeepsTheTarget) {
    dir.write("save.dat", "old");
    dir.write("save.dat.tmp", "");
    // The names tried are .tmp and .tmp1 to .tmp9; with all ten taken the open fails with EEXIST
    // and the target stays as it was.
    for (int i = 1; i <= 9; ++i) dir.write("save.dat.tmp" + std::to_string(i), "");
    EXPECT_FALSE(script_file::open(path("save.dat"), "wb"));
    EXPECT_EQ(dir.read("save.dat"), "old");
    expect_logged_once("save.dat", EEXIST);
}

// The instance's release and the VM's close both end the file; a marked one keeps the old.
TEST_F(EngineScriptFiles, AMarkedFileKeepsTheOldContents) {
    const struct {
        bool mark;
        bool close_vm;
        const char* after;
    } cases[] = {
        {false, false, "new"}, {true, false, "old"}, {false, true, "new"}, {true, true, "old"}};
    for (const auto& c : cases) {
        // The third case closes the VM and leaves v null, so the fourth needs a new one.
        if (!v) {
            v = sq_open(1024);
            sqstd::register_standard_libraries(v);
        }
        dir.write("save.dat", "old");
        // The table and the key are pushed before the script runs, so that its returned file lands
        // on top and sq_newslot finds table, key and value in order. Afterwards the slot f holds
        // the last reference.
        sq_pushroottable(v);
        sq_pushstring(v, "f", -1);
        ASSERT_TRUE(run_for_value("local f = file(\"" + path("save.dat") +
                                  "\", \"wb\"); f.writen('n', 'b'); f.writen('e', 'b');"
                                  " f.writen('w', 'b'); return f"));
        if (c.mark) {
            EXPECT_TRUE(abandon_script_file(v, -1));
        }
        sq_newslot(v, -3, SQFalse);
        sq_pop(v, 1);
        EXPECT_EQ(dir.read("save.dat"), "old");
        if (c.close_vm) {
            sq_close(v);
            v = nullptr;
        } else {
            ASSERT_EQ(run("f = null"), SQ_OK);
        }
        EXPECT_EQ(dir.read("save.dat"), c.after) << c.mark << c.close_vm;
        EXPECT_TRUE(others("save.dat").empty());
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineScriptFiles, MarkingRefusesWhatIsNotAFile) {
    sq_pushinteger(v, 3);
    EXPECT_FALSE(abandon_script_file(v, -1));
    EXPECT_EQ(last_error(), "not a file");
    sq_pop(v, 1);
}

// Files of this process may grow to `bytes` only; a write past that fails with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The default action of SIGXFSZ ends the process; once it is ignored, the oversized write
        // fails with EFBIG instead.
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        // Just the soft limit is lowered, since an unprivileged process could not raise a lowered
        // hard limit again.
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit is lifted before the old signal handling returns, so no write can meet the limit
    // with the default action active.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }

private:
    rlimit old_{};
    void (*old_signal_)(int);
};

TEST_F(EngineScriptFiles, AFailedWriteKeepsTheOldFile) {
    dir.write("save.dat", "old");
    bool closed = true;
    {
        // The limit holds for the whole process, so the block ends it before the checks. Of the
        // 100 bytes at most 16 fit.
        FileSizeLimit limit(16);
        auto f = script_file::open(path("save.dat"), "wb");
        ASSERT_TRUE(f);
        f->write(std::string(100, 'n').data(), 100);
        // Buffered bytes may fail as late as here, so the result of the close is what counts, not
        // that of the write.
        closed = f->close();
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(dir.read("save.dat"), "old");
    EXPECT_TRUE(others("save.dat").empty());
    expect_logged_once("save.dat", EFBIG);
}

TEST_F(EngineScriptFiles, AClosureFileThatFailsToWriteKeepsTheOldFile) {
    dir.write("code.cnut", "old");
    SQRESULT r;
    {
        FileSizeLimit limit(16);
        // The compiled function needs more than 16 bytes, so the write fails; the error must reach
        // the script's caller, with the old file kept.
        r = run("writeclosuretofile(\"" + path("code.cnut") + "\", function() { return 1; })",
                SQFalse);
    }
    EXPECT_EQ(r, SQ_ERROR);
    EXPECT_EQ(dir.read("code.cnut"), "old");
    EXPECT_TRUE(others("code.cnut").empty());
}

}  // namespace
