/*
 * Checks the byte streams: a growing buffer, a read-only view, a stream that takes over a Buffer,
 * the proxies that forward to a shared target, and the length-prefixed strings stored on top of
 * them. Most tests write or wrap a few known bytes, move the position and compare what comes back.
 * Positions are held to the end of the data, and short reads report the count they got.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "base/buffer_io.h"
#include "base/memory_stream.h"
#include "base/proxy_stream.h"
#include "base/saved_string.h"
#include "tests/support/log_capture.h"

namespace {

// The byte at offset i has the value i, so a byte that is read tells where it came from.
void fill(buffer_io& io, uint32_t n) {
    std::string bytes(n, '\0');
    for (uint32_t i = 0; i < n; ++i) bytes[i] = char(i);
    io.write(bytes.data(), n);
}

TEST(BufferIo, ReadsSeeksAndWritesInPlace) {
    buffer_io io;
    fill(io, 10);
    io.seek(4);
    char out[100];
    // From position 4 of 10 only 6 bytes are left, whatever the caller asks for.
    EXPECT_EQ(io.read(out, 100), 6u);
    EXPECT_EQ(out[0], 4);
    io.seek(20);
    EXPECT_EQ(io.tell(), 10u);
    io.seek(4);
    // Skipping back past the start lands at the end, not at zero.
    io.skip(-20);
    EXPECT_EQ(io.tell(), 10u);
    io.seek(0);
    EXPECT_EQ(io.write("abc", 3), 3u);
    EXPECT_EQ(io.size(), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(io.bytes().data()), 4), "abc\x03");
    io.seek(8);
    // Two bytes overwrite offsets 8 and 9 and three extend the buffer, so the size goes from 10 to
    // 13.
    io.write("vwxyz", 5);
    EXPECT_EQ(io.size(), 13u);
    EXPECT_EQ(io.remaining(), 0u);
    io.skip(-3);
    EXPECT_EQ(io.tell(), 10u);
}

TEST(MemoryIn, EmptyViewReadsNothing) {
    memory_in in(nullptr, 0);
    char c;
    EXPECT_EQ(in.read(&c, 1), 0u);
    EXPECT_EQ(in.remaining(), 0u);
    in.seek(5);
    EXPECT_EQ(in.tell(), 0u);
}

TEST(MemoryIn, CopyStartsAtZeroWithNoName) {
    const char data[] = "0123456789";
    memory_in in(data, 10);
    in.set_name("named");
    char out[5];
    in.read(out, 5);
    // The copy sees the same bytes but has its own position, so reading from one does not move the
    // other.
    memory_in copy(in);
    EXPECT_EQ(copy.tell(), 0u);
    EXPECT_STREQ(copy.name(), "");
    EXPECT_EQ(copy.size(), 10u);
    EXPECT_EQ(in.tell(), 5u);
    EXPECT_EQ(in.remaining(), 5u);
    in.skip(-100);
    EXPECT_EQ(in.tell(), 10u);
}

TEST(PackInCash, ReportsRequestedSizeAndTakesTheBytes) {
    Buffer bytes(100);
    std::memset(bytes.data(), 'q', 100);
    pack_in_cash in(bytes);
    // The stream has taken the storage, which leaves the caller's Buffer empty.
    EXPECT_EQ(bytes.data(), nullptr);
    EXPECT_EQ(in.size(), 100u);
    char out[200];
    EXPECT_EQ(in.read(out, 200), 100u);
    EXPECT_EQ(out[99], 'q');
}

TEST(ProxyIn, EmptyTargetIsAnEmptyStream) {
    proxy_in in;
    char c;
    EXPECT_STREQ(in.name(), "");
    EXPECT_EQ(in.size(), 0u);
    EXPECT_EQ(in.read(&c, 1), 0u);
    in.seek(3);
    in.skip(3);
    EXPECT_EQ(in.tell(), 0u);
}

TEST(ProxyIn, ForwardsAndCopiesShareTheTarget) {
    static const char data[] = "abcdef";
    proxy_in in;
    auto* target = new memory_in(data, 6);
    target->set_name("file.txt");
    // The shared pointer owns the target from here on, so the test does not delete it.
    in.target.reset(target);
    // The name comes from the target, and naming the proxy does not change it.
    in.set_name("ignored");
    EXPECT_STREQ(in.name(), "file.txt");
    proxy_in copy(in);
    char out[3];
    EXPECT_EQ(copy.read(out, 3), 3u);
    EXPECT_EQ(in.tell(), 3u);  // one shared target
    EXPECT_EQ(in.target.use_count(), 2);
}

TEST(ProxyOut, EmptyTargetRaisesOnEveryOperation) {
    test::LogCapture capture;
    proxy_out out;
    EXPECT_THROW(out.write("x", 1), std::logic_error);
    EXPECT_THROW(out.size(), std::logic_error);
    EXPECT_THROW(out.tell(), std::logic_error);
    EXPECT_THROW(out.remaining(), std::logic_error);
    EXPECT_THROW(out.seek(0), std::logic_error);
    // Even a skip of nothing has to reach the target, so it raises too, unlike on an empty
    // proxy_in.
    EXPECT_THROW(out.skip(0), std::logic_error);
    EXPECT_THROW(out.name(), std::logic_error);
    EXPECT_EQ(capture.last(), "logical error: smart_ptr<X>::operator ->[97]");
}

TEST(SavedString, LongStringsAreCutTo255) {
    buffer_io io;
    write_string(io, std::string(300, 's'));
    // One length byte and 255 characters; the other 45 are dropped.
    EXPECT_EQ(io.size(), 256u);
    EXPECT_EQ(io.bytes()[0], 255);
    io.seek(0);
    EXPECT_EQ(read_string(io), std::string(255, 's'));
}

TEST(SavedString, CutStreamPadsWithNul) {
    // The length byte promises 5 characters but 2 follow, so the result keeps length 5 with three
    // NULs at its end.
    const char data[] = {5, 'a', 'b'};
    memory_in in(data, 3);
    EXPECT_EQ(read_string(in), std::string("ab\0\0\0", 5));
}

TEST(SavedString, RoundTripsEmptyAndBinary) {
    buffer_io io;
    write_string(io, "");
    // The explicit length of 4 carries the NUL inside the text; without it the string would end
    // after two bytes.
    write_string(io, std::string("\x95\x5c\0z", 4));
    io.seek(0);
    EXPECT_EQ(read_string(io), "");
    EXPECT_EQ(read_string(io), std::string("\x95\x5c\0z", 4));
}

}  // namespace
