/*
 * Takes blocks from platform::page_alloc, checks that they are page-aligned and filled with zeros,
 * dirties them and returns them through platform::page_free with the same size. Doing this over
 * and over makes freed blocks come back, so anything left by an earlier user would show. The same
 * cycle then runs in several threads at once, each with its own fill byte, and a last test expects
 * AddressSanitizer to stop a read after the free.
 */
#include "platform/files/pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/sanitized.h"

namespace {

constexpr size_t kPage = 4096;

bool all_zero(const void* block, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(block);
    for (size_t i = 0; i < bytes; ++i)
        if (p[i] != 0) return false;
    return true;
}

bool page_aligned(const void* block) { return reinterpret_cast<uintptr_t>(block) % kPage == 0; }

// More blocks than are ever kept between uses, so that blocks are made, reused and dropped.
constexpr size_t kMany = 3000;

TEST(PageAlloc, BlocksDirtiedAndFreedComeBackAlignedAndZeroFilled) {
    // The sizes include one byte below, at and above a page, where the handling of a block may
    // change.
    for (size_t bytes : {size_t(1), size_t(64), kPage - 1, kPage, kPage + 1, size_t(65536)}) {
        // The first round leaves 0xA5 in its blocks, so the later ones fail if a reused block is
        // not cleared.
        for (int round = 0; round < 3; ++round) {
            std::vector<void*> blocks;
            std::set<void*> distinct;
            for (size_t i = 0; i < (bytes <= kPage ? kMany : 50); ++i) {
                void* block = platform::page_alloc(bytes);
                ASSERT_NE(block, nullptr) << bytes;
                EXPECT_TRUE(page_aligned(block)) << bytes;
                ASSERT_TRUE(all_zero(block, bytes)) << bytes << " round " << round;
                std::memset(block, 0xA5, bytes);
                blocks.push_back(block);
                // No block is freed before the round ends, so an address handed out twice makes
                // the set smaller than the list.
                distinct.insert(block);
            }
            EXPECT_EQ(distinct.size(), blocks.size()) << bytes;
            for (void* block : blocks) platform::page_free(block, bytes);
        }
    }
}

TEST(PageAlloc, ThreadsNeverShareABlock) {
    constexpr int kThreads = 4;
    // Each thread counts in its own element, and the counts are read only after the joins, so no
    // lock is needed.
    std::vector<size_t> clashes(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &clashes] {
            std::vector<uint8_t*> held;
            for (int step = 0; step < 4000; ++step) {
                auto* block = static_cast<uint8_t*>(platform::page_alloc(kPage));
                if (!block || !all_zero(block, kPage)) ++clashes[t];
                if (!block) continue;
                // The fill is t + 1, because thread 0 would otherwise write zeros that look like a
                // fresh block.
                std::memset(block, t + 1, kPage);
                held.push_back(block);
                // Frees the oldest block on each seventh step and whenever more than 40 are held,
                // so pages keep going back while other threads ask for them.
                if (held.size() > 40 || step % 7 == 0) {
                    uint8_t* gone = held.front();
                    held.erase(held.begin());
                    // The content is checked before the free, since afterwards the page may
                    // already belong to another thread.
                    for (size_t i = 0; i < kPage; ++i)
                        if (gone[i] != t + 1) {
                            ++clashes[t];
                            break;
                        }
                    platform::page_free(gone, kPage);
                }
            }
            for (uint8_t* block : held) platform::page_free(block, kPage);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(clashes[t], 0u) << "thread " << t;
}

// A kept page is still mapped, so only the sanitizer can catch a read through a stale pointer.
TEST(PageAllocDeathTest, ReadingAFreedSmallBlockIsCaughtUnderTheSanitizer) {
    if (!test::sanitized) GTEST_SKIP() << "needs AddressSanitizer";
    // The block runs in a child process, so its crash does not end the test program. The volatile
    // pointer keeps the compiler from removing the read.
    EXPECT_DEATH(
        {
            auto* block = static_cast<volatile uint8_t*>(platform::page_alloc(100));
            platform::page_free(const_cast<uint8_t*>(block), 100);
            std::printf("%d\n", block[10]);
        },
        "use-after-poison");
}

}  // namespace
