/*
 * Checks when smart_ptr deletes its object and what it raises when empty. Counted adds one to an
 * outside counter as it is destroyed, so a test can tell a missing deletion from a double one.
 */
#include "base/smart_ptr.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/log_capture.h"

namespace {

struct Counted {
    explicit Counted(int* deletions) : deletions(deletions) {}
    ~Counted() { ++*deletions; }
    int* deletions;
};

TEST(SmartPtr, LastOfTwoCopiesDeletesOnce) {
    int deletions = 0;
    // On the heap, so that the first owner can be ended while the second lives on.
    auto* first = new smart_ptr<Counted>(new Counted(&deletions));
    smart_ptr<Counted> second(*first);
    EXPECT_EQ(second.use_count(), 2);
    delete first;
    EXPECT_EQ(deletions, 0);
    second.reset();
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(second);
}

TEST(SmartPtr, AssignmentReleasesTheOldObject) {
    int a = 0, b = 0;
    smart_ptr<Counted> p(new Counted(&a));
    smart_ptr<Counted> q(new Counted(&b));
    p = q;
    EXPECT_EQ(a, 1);
    // Self-assignment must not release the object before taking it again.
    p = p;
    EXPECT_EQ(b, 0);
    EXPECT_EQ(q.use_count(), 2);
}

TEST(SmartPtr, ResetToTheHeldPointerKeepsIt) {
    int deletions = 0;
    Counted* raw = new Counted(&deletions);
    smart_ptr<Counted> p(raw);
    // Treating this as a new object would delete the one p goes on holding.
    p.reset(raw);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(p.get(), raw);
    p.reset(nullptr);
    EXPECT_EQ(deletions, 1);
}

TEST(SmartPtr, EmptyDereferenceRaisesLogicalError) {
    test::LogCapture capture;
    smart_ptr<Counted> empty;
    EXPECT_EQ(empty.get(), nullptr);
    try {
        (void)empty->deletions;
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "logical error: smart_ptr<X>::operator ->[97]");
    }
    try {
        (void)*empty;
        FAIL();
    } catch (const std::logic_error& e) {
        // Searching back from position 0 compares the prefix only, which leaves the bracketed
        // number open.
        EXPECT_EQ(std::string(e.what()).rfind("logical error: smart_ptr<X>::operator *[", 0), 0u);
    }
    // Each of the two errors was logged once as it was raised.
    EXPECT_EQ(capture.lines().size(), 2u);
}

}  // namespace
