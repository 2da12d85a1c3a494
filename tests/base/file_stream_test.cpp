/*
 * Checks file_in and file_out against real files, FIFOs and a device, mostly inside a temporary
 * folder that each test creates for itself. Reading tests write a file first and then follow the
 * position, the remaining count and the returned bytes; writing tests close the stream by scope or
 * reset before they read the result back. Failures go through test::raised_and_logged, whose text
 * must match exactly and names just the last part of the path. The final test adds a reader thread
 * and a timer, so its setup and teardown depend on their order.
 */
#include "base/file_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/path.h"
#include "tests/support/log_capture.h"
#include "tests/support/raised.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace {

using test::BytesAre;
using test::from_hex;

// In C++20 a u8 literal is made of char8_t and does not convert to std::string, so the bytes are
// reinterpreted unchanged and copied up to the terminating zero.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Only a count of 0 ends the loop. A short count does not: "hello" arrives as 5 bytes of the 7
// asked for, and one more read then returns 0.
std::string read_all(stream_in& in) {
    std::string bytes;
    char chunk[7];
    while (uint32_t n = in.read(chunk, sizeof chunk)) bytes.append(chunk, n);
    return bytes;
}

// The backslash counts as a separator, so the message keeps "nofile.txt" and drops "dir". Since
// here is declared after dir, it is destroyed first, while the folder still exists.
TEST(FileIn, MissingFileNamesOnlyTheFile) {
    test::TempDir dir;
    test::ScopedCurrentDir here(dir.path());
    EXPECT_EQ(test::raised_and_logged([] { file_in in("dir\\nofile.txt"); }),
              "FIO error: nofile.txt");
}

// Both names exist, so the error comes from their kind and not from a missing path.
TEST(FileIn, ReadsOnlyRegularFiles) {
    test::TempDir dir;
    std::string root = dir.path().string();
    std::filesystem::create_directory(dir.path() / "folder");
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    // A FIFO without a writer would block a plain open for good; this must return at once.
    for (const char* name : {"folder", "pipe"})
        EXPECT_EQ(test::raised_and_logged([&] { file_in in(root + "/" + name); }),
                  std::string("FIO error: ") + name);
}

TEST(FileIn, ShortReadAtTheEndThenNothing) {
    test::TempDir dir;
    std::string data(50, 'x');
    // Bytes 40 to 49 become digits, so a read after seek(40) shows that it began at the right
    // place. Of the 100 bytes asked for 10 arrive, the next read gives 0, and the position stays
    // at 50.
    data.replace(40, 10, "0123456789");
    dir.write("f.bin", data);
    file_in in(dir.path().string() + "/f.bin");
    EXPECT_STREQ(in.name(), "f.bin");
    EXPECT_EQ(in.size(), 50u);
    in.seek(40);
    EXPECT_EQ(in.remaining(), 10u);
    char buffer[100];
    ASSERT_EQ(in.read(buffer, 100), 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(in.read(buffer, 100), 0u);
    EXPECT_EQ(in.tell(), 50u);
}

TEST(FileIn, PastTheEndNothingRemains) {
    test::TempDir dir;
    dir.write("f.bin", std::string(50, 'x'));
    file_in in(dir.path().string() + "/f.bin");
    // Seeking past the end is allowed and the position is kept as given. The remaining count has
    // to stop at 0, because 50 - 80 in unsigned 32-bit arithmetic would give 4294967266. Skipping
    // back by 75 lands on 5, with 45 bytes left.
    in.seek(80);
    EXPECT_EQ(in.tell(), 80u);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(in.remaining64(), 0u);
    char c;
    EXPECT_EQ(in.read(&c, 1), 0u);
    in.skip(-75);
    EXPECT_EQ(in.tell(), 5u);
    EXPECT_EQ(in.remaining(), 45u);
}

// The position is still 0 here, so even one byte back has no valid target and must raise instead
// of wrapping to a huge offset.
TEST(FileIn, SkipBeforeTheStartRaises) {
    test::TempDir dir;
    dir.write("f.bin", "abc");
    file_in in(dir.path().string() + "/f.bin");
    EXPECT_EQ(test::raised_and_logged([&] { in.skip(-1); }), "FIO error: f.bin");
}

// The file on disk has a UTF-8 name while the stream is given CP932 bytes, so opening it needs
// both a conversion and a split that respects double-byte characters. name() still returns the
// CP932 form; a split at the last 5C byte would leave only ".txt".
TEST(FileIn, TrailByteBackslashPathOpens) {
    test::TempDir dir;
    dir.write(utf8(u8"表/ソ.txt"), "hello");
    // 表 (95 5C), a real separator, ソ (83 5C) and ".txt".
    file_in in(path_join(dir.path().string(), from_hex("95 5C 5C 83 5C 2E 74 78 74")));
    EXPECT_THAT(std::string(in.name()), BytesAre(from_hex("83 5C 2E 74 78 74")));
    EXPECT_EQ(read_all(in), "hello");
}

TEST(FileIn, CopyKeepsTheFileOpen) {
    test::TempDir dir;
    dir.write("f.bin", "shared");
    std::string path = dir.path().string() + "/f.bin";
    auto original = std::make_unique<file_in>(path);
    file_in copy(*original);
    // An unlinked file stays readable on POSIX for as long as a descriptor to it is open. With the
    // original gone and the path removed, the copy can read only if it shares the open file;
    // reopening by path would fail.
    original.reset();
    std::filesystem::remove(path);
    EXPECT_EQ(read_all(copy), "shared");
    EXPECT_STREQ(copy.name(), "f.bin");
}

TEST(FileIn, Seek64WithoutTargetIsALogicalError) {
    test::TempDir dir;
    dir.write("f.bin", "abc");
    file_in in(dir.path().string() + "/f.bin");
    // Emptying the smart pointer makes seek64 dereference nothing. The whole message is compared,
    // including the number in brackets.
    in.target.reset();
    EXPECT_EQ(test::raised_and_logged([&] { in.seek64(1); }),
              "logical error: smart_ptr<X>::operator *[98]");
}

TEST(FileIn, Seek64ReachesBeyondFourGigabytes) {
    test::TempDir dir;
    std::filesystem::path file = dir.path() / "sparse.bin";
    // 5 GiB is 5368709120, above the 32-bit limit of 4294967296, so an offset cut to 32 bits would
    // land at 1 GiB. One byte written there makes a file of far + 1 bytes that takes up little
    // disk space.
    constexpr uint64_t far = 5ull << 30;
    {
        int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        bool written = pwrite(fd, "Z", 1, off_t(far)) == 1;
        // Closed before the check below, because GTEST_SKIP returns from the test and would leave
        // the descriptor open.
        close(fd);
        if (!written) GTEST_SKIP() << "this file system refuses a 5 GiB sparse file";
    }
    file_in in(file.string());
    in.seek64(far);
    EXPECT_EQ(in.remaining64(), 1u);
    char c = 0;
    ASSERT_EQ(in.read(&c, 1), 1u);
    EXPECT_EQ(c, 'Z');
    // 32-bit views of a file this large: the size is its low word.
    EXPECT_EQ(in.size(), uint32_t(far + 1));
}

// The old content is longer than the new, so a missing truncation would leave 97 old bytes after
// "abc". The inner block destroys the writer before the file is read back.
TEST(FileOut, TruncatesAndWrites) {
    test::TempDir dir;
    dir.write("save.sav", std::string(100, 'o'));
    {
        file_out out(dir.path().string() + "/save.sav");
        EXPECT_STREQ(out.name(), "save.sav");
        EXPECT_EQ(out.size(), 0u);
        EXPECT_EQ(out.write("abc", 3), 3u);
        EXPECT_EQ(out.tell(), 3u);
    }
    EXPECT_EQ(dir.read("save.sav"), "abc");
}

// Opening creates the file itself but no folder above it, and the error again names just the last
// part of the path.
TEST(FileOut, CreatesAMissingFileInAnExistingFolder) {
    test::TempDir dir;
    {
        file_out out(dir.path().string() + "/new.sav");
        out.write("x", 1);
    }
    EXPECT_EQ(dir.read("new.sav"), "x");
    EXPECT_EQ(test::raised_and_logged([&] { file_out out(dir.path().string() + "/none/new.sav"); }),
              "FIO error: new.sav");
}

// Two readers are the one pair that may hold the file together. The first case replaces "old" with
// "kept", so the later reader cases find "kept" in the file.
TEST(FileOut, NoSharingWhileAWriterOrReaderHoldsTheFile) {
    test::TempDir dir;
    std::string path = dir.path().string() + "/held.sav";
    dir.write("held.sav", "old");
    enum Kind { reader, writer };
    struct Case {
        Kind holder;
        Kind second;
        bool opens;
    };
    for (const Case& c : {Case{writer, writer, false}, Case{writer, reader, false},
                          Case{reader, writer, false}, Case{reader, reader, true}}) {
        SCOPED_TRACE(testing::Message() << "holder " << c.holder << ", second " << c.second);
        // Declared inside the loop so that each holder is released before the next case opens the
        // same path; a writer left over would make that open fail.
        std::unique_ptr<proxy_in> held_in;
        std::unique_ptr<file_out> held_out;
        if (c.holder == writer) {
            held_out = std::make_unique<file_out>(path);
            held_out->write("kept", 4);
        } else {
            held_in = std::make_unique<file_in>(path);
        }
        std::string before = dir.read("held.sav");
        auto open_second = [&] {
            if (c.second == writer)
                file_out second(path);
            else
                file_in second(path);
        };
        if (c.opens)
            EXPECT_NO_THROW(open_second());
        else
            EXPECT_EQ(test::raised_and_logged(open_second), "FIO error: held.sav");
        // A refused writer must not have truncated the holder's file.
        EXPECT_EQ(dir.read("held.sav"), before);
    }
    // Once the holders are gone the file opens again.
    EXPECT_NO_THROW(file_out again(path));
}

// On Linux /dev/full accepts an open for writing but fails each write with ENOSPC. The error must
// come out of write itself, and file_out, unlike file_in, has to accept something that is not a
// regular file.
TEST(FileOut, FullDeviceRaises) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    file_out out("/dev/full");
    char bytes[10] = {};
    EXPECT_EQ(test::raised_and_logged([&] { out.write(bytes, 10); }), "FIO error: full");
}

// A signal that lands while a write waits on a full pipe cuts the write short; the stream
// must go on until every byte is out. The timer only provokes the cut, nothing is timed.
TEST(FileOut, WritesEverythingThroughInterruptingSignals) {
    test::TempDir dir;
    std::filesystem::path fifo = dir.path() / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A blocking open of the read end would wait for a writer that this same thread opens later,
    // and so never return. The flag is cleared afterwards so that the drain thread's reads wait
    // for data.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK), 0);

    // 4 MiB is far more than a pipe holds by default, so the writer has to block again and again.
    std::string sent(4u << 20, '\0');
    // i * 7 repeats every 256 bytes, so i >> 16 is added to tell 64 KiB stretches apart: byte 0 is
    // 0, byte 65536 is 1. Lost or repeated blocks then show up in the content.
    for (size_t i = 0; i < sent.size(); ++i) sent[i] = char(i * 7 + (i >> 16));
    std::string received;
    // Opened before the reader starts: a FIFO without a writer reads as ended.
    auto out = std::make_unique<file_out>(fifo.string());

    // The reader thread must not take the signals, so that they interrupt the writer.
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    // A new thread inherits the signal mask of its creator. SIGALRM is therefore blocked before
    // the thread starts and unblocked afterwards in this thread alone.
    pthread_sigmask(SIG_BLOCK, &alarm_only, nullptr);
    std::thread drain([&] {
        char chunk[4096];
        for (;;) {
            ssize_t n = read(reader, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            // A result of 0 means that the write end has been closed, which is how this thread
            // normally ends.
            if (n <= 0) break;
            received.append(chunk, size_t(n));
            // The pause keeps the reader slower than the writer, so the pipe stays full and
            // signals find the write waiting.
            usleep(20);
        }
    });
    pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);

    struct sigaction interrupting {};
    // The handler does nothing but has to exist: an ignored signal would not interrupt a write,
    // and the default action of SIGALRM ends the process.
    interrupting.sa_handler = [](int) {};
    sigemptyset(&interrupting.sa_mask);
    interrupting.sa_flags = 0;  // no SA_RESTART: blocked calls return early
    struct sigaction saved {};
    sigaction(SIGALRM, &interrupting, &saved);
    // First shot after 200 microseconds, then one every 200.
    itimerval often{{0, 200}, {0, 200}};
    setitimer(ITIMER_REAL, &often, nullptr);
    // A failure must still end the write side, or the reader would wait for good.
    try {
        EXPECT_EQ(out->write(sent.data(), uint32_t(sent.size())), sent.size());
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    // Closing the write end lets the drain thread see the end of data, so this must precede the
    // join. The timer is stopped before the old handler returns, since a late SIGALRM under the
    // default action would kill the test run.
    out.reset();
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &saved, nullptr);

    drain.join();
    close(reader);
    EXPECT_EQ(received.size(), sent.size());
    // A plain comparison keeps a failure from printing both 4 MiB strings.
    EXPECT_TRUE(received == sent);
}

}  // namespace
