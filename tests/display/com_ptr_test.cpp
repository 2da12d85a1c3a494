/*
 * Checks that com_ptr keeps reference counts right when it is copied, assigned, filled through
 * out() or made by a query, and that failures raise errors with fixed text. Counted tracks how
 * many of its objects are alive, while RefCount shows the references to one object. Wrapping a raw
 * pointer adds a reference, whereas out() takes over the one the creator already holds.
 */
#include "display/com_ptr.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/support/log_capture.h"

namespace {

struct Counted : platform::Unknown {
    static constexpr platform::InterfaceId interface_id = 41;
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    ~Counted() override { --*alive; }
    // Answers for its own id and leaves the others to the base class, so a query for 42 finds
    // nothing here.
    Unknown* Find(platform::InterfaceId id) override {
        return id == interface_id ? this : Unknown::Find(id);
    }
    int value = 5;
    int* alive;
};

// Never created; it only supplies an interface that Counted does not have.
struct Other : platform::Unknown {
    static constexpr platform::InterfaceId interface_id = 42;
};

TEST(ComPtr, HoldsOneReferenceAndReleasesIt) {
    int alive = 0;
    Counted* raw = new Counted(&alive);  // the creator's reference
    {
        com_ptr<Counted> a(raw);
        EXPECT_EQ(raw->RefCount(), 2u);
        com_ptr<Counted> b = a;
        EXPECT_EQ(raw->RefCount(), 3u);
        b.Release();
        EXPECT_FALSE(b);
        EXPECT_EQ(raw->RefCount(), 2u);
        EXPECT_EQ(a->value, 5);
    }
    EXPECT_EQ(raw->RefCount(), 1u);
    // Gives back the creator's reference, the last one left, which deletes the object.
    raw->Release();
    EXPECT_EQ(alive, 0);
}

TEST(ComPtr, AssigningTheHeldObjectKeepsTheCount) {
    int alive = 0;
    com_ptr<Counted> p;
    *p.out() = new Counted(&alive);  // a creating call hands its reference over
    // Still one: storing through out() does not add a reference.
    EXPECT_EQ(p.get()->RefCount(), 1u);
    com_ptr<Counted>& same = p;
    p = same;
    EXPECT_EQ(p.get()->RefCount(), 1u);
    // Releasing before adding would take the count from 1 to 0 and delete the object being
    // assigned.
    p = p.get();
    EXPECT_EQ(p.get()->RefCount(), 1u);
    EXPECT_EQ(alive, 1);
    *p.out() = new Counted(&alive);  // out() lets go of the first object
    // The second object is alive and the first is gone; a leak would give 2.
    EXPECT_EQ(alive, 1);
}

TEST(ComPtr, QueriesByInterface) {
    int alive = 0;
    com_ptr<Counted> source;
    *source.out() = new Counted(&alive);
    // Without an id the query uses the interface_id of the pointer's own type, and the result
    // holds a reference of its own.
    com_ptr<Counted> asked(com_query, source.get());
    EXPECT_EQ(source.get()->RefCount(), 2u);
    com_ptr<platform::Unknown> base(com_query, source.get(), platform::kUnknownInterface);
    EXPECT_EQ(source.get()->RefCount(), 3u);
}

TEST(ComPtr, FailuresRaiseWithTheirLines) {
    test::LogCapture log;
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* message;
    };
    int alive = 0;
    com_ptr<Counted> source;
    *source.out() = new Counted(&alive);
    // 0x80004003 is the Windows code for a null pointer and 0x80004002 the one for a missing
    // interface. The bracketed number tells the two query forms apart: 194 without an id, 195 with
    // one.
    const Case cases[] = {
        {"null source", [] { com_ptr<Counted> p(com_query, nullptr); },
         "windows error: com_ptr<X>::com_ptr[194] 0x80004003"},
        {"null source, given id", [] { com_ptr<Counted> p(com_query, nullptr, 7); },
         "windows error: com_ptr<X>::com_ptr[195] 0x80004003"},
        {"no such interface", [&] { com_ptr<Other> p(com_query, source.get()); },
         "windows error: com_ptr<X>::com_ptr[194] 0x80004002"},
        {"null access",
         [] {
             com_ptr<Counted> p;
             (void)p->value;
         },
         "logical error: com_ptr<X>::operator ->[223]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The table mixes Windows and logical errors, so any exception will do here and the logged
        // text tells them apart.
        EXPECT_ANY_THROW(c.act());
        EXPECT_NE(log.last().find(c.message), std::string::npos) << log.last();
    }
    // The failed query has left no reference behind.
    EXPECT_EQ(source.get()->RefCount(), 1u);
}

}  // namespace
