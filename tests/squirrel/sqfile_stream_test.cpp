/*
 * Exercises a stream laid over a file handle that the script library opened and that its opener
 * still owns. Stream and handle share one file position, so the tests move or write through either
 * side and watch what the other reports. The size is cached after it is measured, and most size
 * checks turn on when that cache holds and when it is dropped. The last test sends compiled code
 * through two streams.
 */
#include "squirrel/sqfile_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "sq/stdlib/closure_io.h"
#include "tests/support/temp_dir.h"

namespace {

// unique_ptr skips the deleter for a null handle, so a failed open closes nothing.
struct file_closer {
    void operator()(void* f) const { sqstd_fclose(f); }
};
using file_handle = std::unique_ptr<void, file_closer>;

class SqfileStream : public ::testing::Test {
protected:
    file_handle open(const char* name, const char* mode) {
        return file_handle(sqstd_fopen((dir.path() / name).string().c_str(), mode));
    }
    test::TempDir dir;
};

TEST_F(SqfileStream, SizeIsMeasuredOnceAndKeepsThePosition) {
    dir.write("f", std::string(50, 'x'));
    file_handle f = open("f", "rb+");
    ASSERT_TRUE(f);
    sqstd_fseek(f.get(), 7, SQ_SEEK_SET);
    sqfile_stream s(f.get());
    EXPECT_EQ(s.size(), 50u);
    EXPECT_EQ(s.tell(), 7u);
    // grow the file behind the stream's back: the cached size stands
    sqstd_fseek(f.get(), 0, SQ_SEEK_END);
    sqstd_fwrite(const_cast<char*>("yy"), 1, 2, f.get());
    // The raw write left the shared position at 52; going back to 7 makes remaining() 50 - 7 = 43,
    // still from the cached size.
    sqstd_fseek(f.get(), 7, SQ_SEEK_SET);
    EXPECT_EQ(s.size(), 50u);
    EXPECT_EQ(s.remaining(), 43u);
    // a write through the stream clears it
    EXPECT_EQ(s.write("z", 1), 1u);
    EXPECT_EQ(s.size(), 52u);
    EXPECT_EQ(s.tell(), 8u);
}

TEST_F(SqfileStream, EmptyFilesAreMeasuredEachTime) {
    file_handle f = open("e", "wb+");
    sqfile_stream s(f.get());
    EXPECT_EQ(s.size(), 0u);
    // A size of 0 is not kept as a cached value, so bytes added behind the stream show up at once.
    sqstd_fwrite(const_cast<char*>("abc"), 1, 3, f.get());
    EXPECT_EQ(s.size(), 3u);
}

TEST_F(SqfileStream, RemainingCountsToTheEndAndIsZeroPastIt) {
    dir.write("f", std::string(10, 'x'));
    file_handle f = open("f", "rb");
    sqfile_stream s(f.get());
    struct Case {
        // Positions are unsigned: at 11 of 10, a plain subtraction would wrap to 4294967295
        // instead of giving 0.
        uint32_t position;
        uint32_t remaining;
    } cases[] = {{0, 10}, {7, 3}, {10, 0}, {11, 0}, {1000, 0}};
    for (const Case& c : cases) {
        s.seek(c.position);
        EXPECT_EQ(s.tell(), c.position);
        EXPECT_EQ(s.remaining(), c.remaining) << c.position;
    }
}

TEST_F(SqfileStream, ReadsWritesSeeksAndSkips) {
    file_handle f = open("r", "wb+");
    sqfile_stream s(f.get());
    EXPECT_EQ(s.write("0123456789", 10), 10u);
    s.seek(2);
    char buf[4] = {};
    EXPECT_EQ(s.read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "234");
    // The read ended at 5, so this goes to 3 and the next skip to 7. Three bytes are left, and a
    // read of 4 returns 3.
    s.skip(-2);
    EXPECT_EQ(s.tell(), 3u);
    s.skip(4);
    EXPECT_EQ(s.read(buf, 4), 3u);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(s.read(buf, 4), 0u);
    EXPECT_STREQ(s.name(), "");
}

TEST_F(SqfileStream, TextModeFilesTranslateAsTheScriptsSeeThem) {
    file_handle f = open("t", "w+");
    sqfile_stream s(f.get());
    // The count returned is of the caller's bytes, before the line end grows to two bytes in the
    // file.
    EXPECT_EQ(s.write("a\nb", 3), 3u);
    EXPECT_EQ(s.size(), 4u);  // raw bytes: 61 0D 0A 62
    s.seek(0);
    char buf[4] = {};
    EXPECT_EQ(s.read(buf, 4), 3u);
    EXPECT_EQ(std::string(buf, 3), "a\nb");
}

TEST_F(SqfileStream, NeverClosesTheHandle) {
    file_handle f = open("n", "wb+");
    { sqfile_stream s(f.get()); }
    EXPECT_EQ(sqstd_fwrite(const_cast<char*>("x"), 1, 1, f.get()), 1);
}

// The void pointer must have been made from a stream_out*, as callers do with a cast. A pointer to
// the whole stream object could have a different address, and the cast back here would be wrong.
SQInteger write_to_stream(SQUserPointer up, SQUserPointer buf, SQInteger size) {
    return SQInteger(static_cast<stream_out*>(up)->write(buf, uint32_t(size)));
}
SQInteger read_from_stream(SQUserPointer up, SQUserPointer buf, SQInteger size) {
    return SQInteger(static_cast<stream_in*>(up)->read(buf, uint32_t(size)));
}

TEST_F(SqfileStream, ClosureRecordWrittenThroughOneReadsBackThroughAnother) {
    HSQUIRRELVM v = sq_open(1024);
    const char* text = "return 6 * 7;";
    ASSERT_EQ(sq_compilebuffer(v, text, SQInteger(std::strlen(text)), "answer", SQFalse), SQ_OK);
    {
        // The handle closes at the end of this block, which flushes the record before the file is
        // opened again.
        file_handle f = open("c", "wb");
        sqfile_stream out(f.get());
        out.write("head\n", 5);
        ASSERT_EQ(sqstd::write_closure(v, write_to_stream, static_cast<stream_out*>(&out)), SQ_OK);
    }
    // Drops the compiled closure, so the call below can only run the one read from the file.
    sq_settop(v, 0);
    file_handle f = open("c", "rb");
    sqfile_stream in(f.get());
    char head[5];
    ASSERT_EQ(in.read(head, 5), 5u);
    ASSERT_EQ(sqstd::read_closure(v, read_from_stream, static_cast<stream_in*>(&in)), SQ_OK);
    sq_pushroottable(v);
    ASSERT_EQ(sq_call(v, 1, SQTrue, SQFalse), SQ_OK);
    SQInteger result = 0;
    sq_getinteger(v, -1, &result);
    EXPECT_EQ(result, 42);
    sq_close(v);
}

}  // namespace
