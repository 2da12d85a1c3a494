/*
 * Checks the edges of 32-bit arithmetic in the buffer and the timer: rounding of sizes, release at
 * size zero, and a tick counter that wraps.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/buffer.h"
#include "base/timer.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"

namespace {

TEST(Buffer, CapacityRoundsUpToSixtyFourZeroFilled) {
    struct Case {
        uint32_t size, capacity;
    };
    // Capacity is the next multiple of 64, so 65 gives 128, while 3686400 is already 57600 * 64
    // and stays as it is.
    for (Case c : {Case{1, 64}, Case{64, 64}, Case{65, 128}, Case{3686400, 3686400}}) {
        Buffer b(c.size);
        EXPECT_EQ(b.size(), c.size);
        EXPECT_EQ(b.capacity(), c.capacity);
        for (uint32_t i = 0; i < b.capacity(); ++i) ASSERT_EQ(b.data()[i], 0) << i;
    }
}

TEST(Buffer, CreateZeroFreesAFullBuffer) {
    Buffer b(100);
    b.Create(0);
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.capacity(), 0u);
}

TEST(Buffer, SwapMovesDataSizeAndCapacity) {
    Buffer full(100), empty;
    uint8_t* data = full.data();
    full.Swap(empty);
    EXPECT_EQ(full.data(), nullptr);
    EXPECT_EQ(full.size(), 0u);
    EXPECT_EQ(empty.data(), data);
    EXPECT_EQ(empty.size(), 100u);
    EXPECT_EQ(empty.capacity(), 128u);
}

TEST(Buffer, SizeNearFourGigabytesRaisesOutOfMemoryAndStaysEmpty) {
    test::LogCapture capture;
    Buffer b(10);
    try {
        // The largest 32-bit multiple of 64 is 0xFFFFFFC0; one byte more would round up to 2^32,
        // which a uint32_t cannot hold.
        b.Create(0xFFFFFFC1u);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("windows error: Buffer::Create[", 0), 0u);
        EXPECT_NE(std::string(e.what()).find(" 0x0000000C "), std::string::npos);
    }
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(Timer, CountsAcrossTheTickWrap) {
    test::FakeClock clock(0xFFFFFF00u);
    Timer t;
    EXPECT_EQ(t.Get(), 0u);
    clock.set_tick(0x100);
    // Unsigned subtraction bridges the wrap: 0x100 - 0xFFFFFF00 is 0x200 modulo 2^32, or 512.
    EXPECT_EQ(t.Get(), 512u);
    EXPECT_EQ(t.Reset(), 0x100u);
    EXPECT_EQ(t.Get(), 0u);
}

}  // namespace
