// C++ exceptions leave generators dead and threads idle; the VM stays usable.
#include <stdexcept>

#include "tests/sq/support/vm_fixture.h"

namespace sq_test {
namespace {

// Throws a C++ exception rather than setting a script error and returning SQ_ERROR, so script
// catch blocks are not meant to see it.
SQInteger host_throws(HSQUIRRELVM) { throw std::logic_error("from host"); }

class UnwindTest : public VmTest {
protected:
    void SetUp() override {
        VmTest::SetUp();
        register_native("host_throws", host_throws);
    }
    // Runs a chunk that is expected to let the host exception through.
    void run_expecting_throw(const char* src) {
        ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, -1, "test.nut", SQTrue)));
        sq_pushroottable(v);
        EXPECT_THROW(sq_call(v, 1, SQFalse, SQTrue), std::logic_error);
        sq_settop(v, 0);
        EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_IDLE);
    }
};

TEST_F(UnwindTest, RunningGeneratorIsDeadAfterwards) {
    ASSERT_TRUE(SQ_SUCCEEDED(
        run("function gen() { yield 1; host_throws(); yield 2; } g <- gen(); resume g;")));
    run_expecting_throw("try { resume g; } catch (e) { ::print(\"caught\"); }");
    ASSERT_TRUE(SQ_SUCCEEDED(run("print(g.getstatus());")));
    EXPECT_EQ(printed(), "dead");
}

TEST_F(UnwindTest, RunningThreadIsIdleAfterwards) {
    ASSERT_TRUE(
        SQ_SUCCEEDED(run("t <- newthread(function() { suspend(1); host_throws(); });\nt.call();")));
    run_expecting_throw("try { t.wakeup(); } catch (e) { ::print(\"caught\"); }");
    ASSERT_TRUE(SQ_SUCCEEDED(run("print(t.getstatus() + \" \" + t.call());")));
    EXPECT_EQ(printed(), "idle 1");
}

TEST_F(UnwindTest, ThrowErrorOnWakeupRaisesAtTheSuspensionPoint) {
    const char* src =
        "local r = \"none\";\ntry { suspend(0); r = \"resumed\"; } catch (e) { r = \"caught \" + "
        "e; }\nreturn r;";
    ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, -1, "test.nut", SQTrue)));
    sq_pushroottable(v);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQFalse)));
    ASSERT_EQ(sq_getvmstate(v), SQ_VMSTATE_SUSPENDED);
    sq_throwerror(v, "wake error");
    ASSERT_TRUE(SQ_SUCCEEDED(sq_wakeupvm(v, SQFalse, SQTrue, SQFalse, SQTrue)));
    const SQChar* s = nullptr;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getstring(v, -1, &s)));
    EXPECT_STREQ(s, "caught wake error");
}

}  // namespace
}  // namespace sq_test
