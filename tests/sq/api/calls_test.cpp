// Calls from the host: stack discipline, errors and their handler, C++
// exceptions passing through, suspension and compile errors.
#include <stdexcept>
#include <vector>

#include "tests/sq/support/vm_fixture.h"

namespace sq_test {
namespace {

// The handler is a plain function with no link to the fixture, so it records into these globals,
// and SetUp clears them before each test.
std::vector<std::string> handled;
std::string handler_level1;

// Argument 1 is the this object and argument 2 the error value. If that value is not a string,
// sq_getstring leaves s alone and the placeholder is recorded. Stack level 0 is this handler
// itself, so level 1 is the function that raised the error.
SQInteger record_error(HSQUIRRELVM v) {
    const SQChar* s = "<not a string>";
    sq_getstring(v, 2, &s);
    handled.push_back(s);
    SQStackInfos si;
    if (SQ_SUCCEEDED(sq_stackinfos(v, 1, &si))) handler_level1 = si.funcname;
    return 0;
}

class CallTest : public VmTest {
protected:
    void SetUp() override {
        VmTest::SetUp();
        handled.clear();
        handler_level1.clear();
        sq_newclosure(v, record_error, 0);
        // This pops the closure, so the tests start with an empty stack and can check absolute
        // stack sizes.
        sq_seterrorhandler(v);
    }
    // Leaves exactly one new value: sq_get replaces the name with what it finds, then the root
    // table beneath it is removed.
    void push_global(const char* name) {
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
        sq_remove(v, -2);
    }
};

TEST_F(CallTest, UncaughtErrorReachesTheHandlerOnce) {
    const char* src = "function boom() { throw \"bang\"; }\nboom();";
    ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, -1, "test.nut", SQTrue)));
    // The one argument counted in sq_call is the this object, here the root table.
    sq_pushroottable(v);
    EXPECT_TRUE(SQ_FAILED(sq_call(v, 1, SQTrue, SQTrue)));
    ASSERT_EQ(handled, std::vector<std::string>{"bang"});
    EXPECT_EQ(handler_level1, "boom");
    EXPECT_EQ(last_error(), "bang");
    EXPECT_EQ(sq_gettop(v), 1);  // the callee stays
}

TEST_F(CallTest, CaughtOrUnraisedErrorsSkipTheHandler) {
    EXPECT_TRUE(
        SQ_SUCCEEDED(run("function boom() { throw \"bang\"; }\ntry { boom(); } catch (e) {}")));
    // boom is still in the root table from the first run. With SQFalse the error is not raised to
    // the handler, yet it is still kept as the last error.
    EXPECT_TRUE(SQ_FAILED(run("boom();", SQFalse)));
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(last_error(), "bang");
}

// The text holds printf conversions, so it comes out unchanged only if it is never used as the
// format string.
TEST_F(CallTest, PrintPassesScriptTextAsAnArgument) {
    ASSERT_TRUE(SQ_SUCCEEDED(run("print(\"100%s %n\\n\");")));
    EXPECT_EQ(printed(), "100%s %n\n");
}

TEST_F(CallTest, CallLeavesTheCalleeAndPushesTheResultOnlyOnSuccess) {
    ASSERT_TRUE(
        SQ_SUCCEEDED(run("function add(a, b) { return a + b; }\nfunction bad() { throw 1; }")));
    push_global("add");
    sq_pushroottable(v);
    sq_pushinteger(v, 2);
    sq_pushinteger(v, 3);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 3, SQTrue, SQFalse)));
    // The three arguments are gone, leaving the closure at 1 and the result at 2.
    ASSERT_EQ(sq_gettop(v), 2);
    EXPECT_EQ(sq_gettype(v, 1), OT_CLOSURE);
    SQInteger sum = 0;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getinteger(v, 2, &sum)));
    EXPECT_EQ(sum, 5);
    sq_settop(v, 0);
    push_global("bad");
    sq_pushroottable(v);
    EXPECT_TRUE(SQ_FAILED(sq_call(v, 1, SQTrue, SQFalse)));
    // A return value was asked for, but the failed call pushes none, so popping a result here
    // would remove the callee.
    EXPECT_EQ(sq_gettop(v), 1);
}

TEST_F(CallTest, FailedGetPushesNothingAndSetAddsNoSlot) {
    sq_newtable(v);
    sq_pushstring(v, "missing", -1);
    // The key is popped although the lookup fails, which leaves only the table.
    EXPECT_TRUE(SQ_FAILED(sq_get(v, 1)));
    EXPECT_EQ(sq_gettop(v), 1);
    sq_pushstring(v, "missing", -1);
    sq_pushinteger(v, 1);
    // sq_set changes existing slots only. It fails here and still pops both key and value, whereas
    // sq_newslot below creates the slot.
    EXPECT_TRUE(SQ_FAILED(sq_set(v, 1)));
    EXPECT_EQ(sq_gettop(v), 1);
    EXPECT_EQ(sq_getsize(v, 1), 0);
    sq_pushstring(v, "missing", -1);
    sq_pushinteger(v, 1);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_newslot(v, 1, SQFalse)));
    EXPECT_EQ(sq_getsize(v, 1), 1);
}

// The root table only fills the this position, since the constructor runs on the new instance. The
// field starts at 0, so reading 42 from an argument of 21 shows that the constructor ran.
TEST_F(CallTest, CallingAClassConstructsAnInstance) {
    ASSERT_TRUE(SQ_SUCCEEDED(run("class P { constructor(n) { v = n * 2; } v = 0; }")));
    push_global("P");
    sq_pushroottable(v);
    sq_pushinteger(v, 21);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 2, SQTrue, SQFalse)));
    ASSERT_EQ(sq_gettype(v, -1), OT_INSTANCE);
    sq_pushstring(v, "v", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    SQInteger n = 0;
    sq_getinteger(v, -1, &n);
    EXPECT_EQ(n, 42);
}

SQInteger throws_cpp(HSQUIRRELVM) { throw std::runtime_error("host failure"); }

SQInteger calls_back(HSQUIRRELVM v) {
    // a second sq_call level between the script and the throwing native
    sq_pushroottable(v);
    sq_pushstring(v, "inner", -1);
    sq_get(v, -2);
    sq_pushroottable(v);
    if (SQ_FAILED(sq_call(v, 1, SQTrue, SQTrue))) return SQ_ERROR;
    return 1;
}

// The exception crosses two levels of sq_call: outer calls calls_back, which calls inner, which
// calls throws_cpp. Both script functions have a try block, and neither may catch it, because it
// is not a script error.
TEST_F(CallTest, CppExceptionPassesThroughScriptTry) {
    register_native("throws_cpp", throws_cpp);
    register_native("calls_back", calls_back);
    ASSERT_TRUE(SQ_SUCCEEDED(
        run("caught <- false;\n"
            "function inner() { try { throws_cpp(); } catch (e) { ::caught = true; } }\n"
            "function outer() { try { return calls_back(); } catch (e) { ::caught = true; } }\n"
            "function ok(a) { return a * 3; }\n")));
    push_global("outer");
    sq_pushroottable(v);
    EXPECT_THROW(sq_call(v, 1, SQTrue, SQTrue), std::runtime_error);
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(sq_gettop(v), 1);  // as after a failed call: only the callee
    sq_settop(v, 0);
    // The VM must stay usable after the exception: it is idle again, and ok(14) below gives 42.
    EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_IDLE);
    ASSERT_TRUE(SQ_SUCCEEDED(run("assert(!caught);")));
    push_global("ok");
    sq_pushroottable(v);
    sq_pushinteger(v, 14);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 2, SQTrue, SQTrue)));
    SQInteger r = 0;
    sq_getinteger(v, -1, &r);
    EXPECT_EQ(r, 42);
}

TEST_F(CallTest, TopLevelSuspendPausesTheCallUntilWakeup) {
    ASSERT_TRUE(SQ_SUCCEEDED(
        run("class Shown { function _tostring() { return \"meta\"; } } shown <- Shown();")));
    const char* src = "local got = suspend(5);\nresult <- got + 1;\nreturn \"done\";";
    ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, -1, "test.nut", SQTrue)));
    sq_pushroottable(v);
    // A suspended call counts as a success, so only the VM state tells it apart from a finished
    // one.
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQTrue)));
    EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_SUSPENDED);
    // a further call is refused while the frames wait
    sq_pushroottable(v);
    sq_pushstring(v, "print", -1);
    sq_get(v, -2);
    sq_pushroottable(v);
    sq_pushstring(v, "x", -1);
    EXPECT_TRUE(SQ_FAILED(sq_call(v, 2, SQFalse, SQFalse)));
    sq_pop(v, 4);
    // a metamethod run by the host meanwhile leaves the suspension in place
    sq_pushroottable(v);
    sq_pushstring(v, "shown", -1);
    sq_get(v, -2);
    sq_tostring(v, -1);
    const SQChar* shown = nullptr;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getstring(v, -1, &shown)));
    EXPECT_STREQ(shown, "meta");
    EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_SUSPENDED);
    // These are the root table, the instance and the string that sq_tostring pushed on top of it.
    sq_pop(v, 3);
    sq_pushinteger(v, 41);
    // The first flag hands the value on top of the stack to the script as the result of suspend,
    // so got is 41 and result 42. The second asks for the script's own return value, which is then
    // on top.
    ASSERT_TRUE(SQ_SUCCEEDED(sq_wakeupvm(v, SQTrue, SQTrue, SQTrue, SQFalse)));
    EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_IDLE);
    const SQChar* s = nullptr;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getstring(v, -1, &s)));
    EXPECT_STREQ(s, "done");
    sq_settop(v, 0);
    ASSERT_TRUE(SQ_SUCCEEDED(run("assert(result == 42);")));
}

// Calls suspend through a nested sq_call, so a native frame lies between the script and the
// suspension. The failure is passed on as SQ_ERROR, which keeps the message already set.
SQInteger calls_suspend(HSQUIRRELVM v) {
    sq_pushroottable(v);
    sq_pushstring(v, "suspend", -1);
    sq_get(v, -2);
    sq_pushroottable(v);
    if (SQ_FAILED(sq_call(v, 1, SQTrue, SQFalse))) return SQ_ERROR;
    return 1;
}

TEST_F(CallTest, SuspendUnderANativeIsACatchableError) {
    register_native("calls_suspend", calls_suspend);
    // msg is a root table slot and not a local, so the next run can still print it.
    ASSERT_TRUE(SQ_SUCCEEDED(run("msg <- \"\"; try { calls_suspend(); } catch (e) { msg = e; }")));
    EXPECT_EQ(sq_getvmstate(v), SQ_VMSTATE_IDLE);
    ASSERT_TRUE(SQ_SUCCEEDED(run("print(msg);")));
    EXPECT_EQ(printed(), "cannot suspend through native calls or metamethods");
}

std::vector<std::tuple<std::string, std::string, SQInteger>> compile_errors;
void record_compile_error(HSQUIRRELVM, const SQChar* desc, const SQChar* source, SQInteger line,
                          SQInteger) {
    compile_errors.emplace_back(desc, source, line);
}

TEST_F(CallTest, CompileErrorReachesTheCallbackAndLastError) {
    compile_errors.clear();
    sq_setcompilererrorhandler(v, record_compile_error);
    const char* src = "local a = 1;\nlocal b = ;\n";
    EXPECT_TRUE(SQ_FAILED(sq_compilebuffer(v, src, -1, "broken.nut", SQTrue)));
    EXPECT_EQ(sq_gettop(v), 0);
    ASSERT_EQ(compile_errors.size(), 1u);
    EXPECT_EQ(compile_errors[0], std::make_tuple(std::string("expression expected"),
                                                 std::string("broken.nut"), SQInteger{2}));
    EXPECT_EQ(last_error(), "expression expected");
    // With the raise flag off the same error still fails the compile but does not reach the
    // callback, so the count stays at 1.
    EXPECT_TRUE(SQ_FAILED(sq_compilebuffer(v, src, -1, "broken.nut", SQFalse)));
    EXPECT_EQ(compile_errors.size(), 1u);
}

SQInteger fails_after_nested_error(HSQUIRRELVM v) {
    // an earlier failure must not be reported for this native's plain -1
    sq_throwerror(v, "stale");
    sq_reseterror(v);
    return SQ_ERROR;
}

// sq_reseterror has cleared the stale error by the time the native returns SQ_ERROR, so the script
// catches the VM's generic text instead.
TEST_F(CallTest, NativeFailureWithoutItsOwnErrorIsGeneric) {
    register_native("fails", fails_after_nested_error);
    ASSERT_TRUE(
        SQ_SUCCEEDED(run("msg <- \"\"; try { fails(); } catch (e) { msg = e; } print(msg);")));
    EXPECT_EQ(printed(), "native function failed");
}

}  // namespace
}  // namespace sq_test
