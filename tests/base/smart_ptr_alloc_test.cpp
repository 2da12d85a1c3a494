// The shared pointer when its node cannot be allocated. This binary replaces the global
// allocation functions so that one chosen allocation can fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "base/smart_ptr.h"

namespace {

thread_local bool fail_next_allocation = false;

struct Counted {
    explicit Counted(int* deletions) : deletions(deletions) {}
    ~Counted() { ++*deletions; }
    int* deletions;
};

TEST(SmartPtrAllocation, ObjectIsDeletedWhenItsNodeCannotBeHad) {
    int deletions = 0;
    Counted* raw = new Counted(&deletions);
    fail_next_allocation = true;
    EXPECT_THROW(smart_ptr<Counted> p(raw), std::bad_alloc);
    EXPECT_EQ(deletions, 1);

    smart_ptr<Counted> held(new Counted(&deletions));
    Counted* second = new Counted(&deletions);
    fail_next_allocation = true;
    EXPECT_THROW(held.reset(second), std::bad_alloc);
    EXPECT_EQ(deletions, 2);  // the new object went, the held one stays
    ASSERT_TRUE(held);
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace

// Every allocation of this binary comes from malloc, so free is the matching release; GCC
// cannot see that through the replaced operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (fail_next_allocation) {
        fail_next_allocation = false;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
