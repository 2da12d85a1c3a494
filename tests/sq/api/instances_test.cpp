// Instances seen from the host: type tags, user pointers, release hooks and
// the cycle collector.
#include "tests/sq/support/vm_fixture.h"

namespace sq_test {
namespace {

// Only the addresses serve as tags; the values are not used.
int tag_a, tag_b;

class InstanceTest : public VmTest {
protected:
    // Declares class A tagged with &tag_a, and class B extends A in script.
    void declare_classes() {
        sq_pushroottable(v);
        sq_pushstring(v, "A", -1);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_newclass(v, SQFalse)));
        ASSERT_TRUE(SQ_SUCCEEDED(sq_settypetag(v, -1, &tag_a)));
        // At this point -3 is the root table, below the name and the class. The call pops the last
        // two, so one pop clears the rest.
        ASSERT_TRUE(SQ_SUCCEEDED(sq_newslot(v, -3, SQFalse)));
        sq_pop(v, 1);
        ASSERT_TRUE(
            SQ_SUCCEEDED(run("class B extends A {}\nb <- B();\nraw <- A.instance();\nt <- {};")));
    }
    void push_global(const char* name) {
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
        sq_remove(v, -2);
    }
};

// b is an instance of B, which has no tag of its own, so the match with tag_a comes from its base
// A. A null tag skips the check, and tag_b is found on neither class.
TEST_F(InstanceTest, TypeTagIsSoughtOnTheClassAndItsBases) {
    declare_classes();
    push_global("b");
    int payload = 7;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_setinstanceup(v, -1, &payload)));
    SQUserPointer up = nullptr;
    EXPECT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, &tag_a)));
    EXPECT_EQ(up, &payload);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, nullptr)));
    EXPECT_TRUE(SQ_FAILED(sq_getinstanceup(v, -1, &up, &tag_b)));
    EXPECT_EQ(last_error(), "invalid type tag");
}

TEST_F(InstanceTest, RawInstanceHasNoUserPointerAndTablesAreRefused) {
    declare_classes();
    push_global("raw");
    // Starts as a non-null pointer, so the null read afterwards must have been written by the
    // call.
    SQUserPointer up = &tag_b;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, &tag_a)));
    EXPECT_EQ(up, nullptr);
    push_global("t");
    EXPECT_TRUE(SQ_FAILED(sq_getinstanceup(v, -1, &up, nullptr)));
}

int hook_calls = 0;
// The size is 0 because the class sets aside no user data for its instances.
SQInteger count_hook(SQUserPointer, SQInteger size) {
    EXPECT_EQ(size, 0);
    ++hook_calls;
    return 0;
}

// The scripts call it as make_hooked.call(H), which puts H at stack index 1.
SQInteger make_hooked(HSQUIRRELVM v) {
    // this is the class: create an instance with a hook and return it
    if (SQ_FAILED(sq_createinstance(v, 1))) return SQ_ERROR;
    sq_setreleasehook(v, -1, count_hook);
    return 1;
}

// The counter is shared by the whole process, so it is reset for each test.
class HookTest : public InstanceTest {
protected:
    void SetUp() override {
        InstanceTest::SetUp();
        hook_calls = 0;
        register_native("make_hooked", make_hooked);
        ASSERT_TRUE(SQ_SUCCEEDED(run("class H { other = null; }\n")));
    }
};

// Clearing h drops the last reference, so the hook runs without the collector. The collection
// afterwards checks that it does not run a second time.
TEST_F(HookTest, DroppedInstanceRunsItsHookAtOnce) {
    ASSERT_TRUE(SQ_SUCCEEDED(run("local h = make_hooked.call(H); h = null;")));
    EXPECT_EQ(hook_calls, 1);
    ASSERT_TRUE(SQ_SUCCEEDED(run("collectgarbage();")));
    EXPECT_EQ(hook_calls, 1);
}

// The instance and the table hold each other, so their reference counts never reach zero once both
// locals are cleared. The first collection frees them and reports a count above 0; the second
// finds nothing.
TEST_F(HookTest, DroppedCycleWaitsForTheCollector) {
    ASSERT_TRUE(
        SQ_SUCCEEDED(run("local h = make_hooked.call(H); local t = { inst = h }; h.other = t; h = "
                         "null; t = null;")));
    EXPECT_EQ(hook_calls, 0);
    ASSERT_TRUE(SQ_SUCCEEDED(run("found <- collectgarbage();")));
    EXPECT_EQ(hook_calls, 1);
    ASSERT_TRUE(SQ_SUCCEEDED(run("assert(found > 0); assert(collectgarbage() == 0);")));
    sq_close(v);
    // The VM is gone after sq_close, so the fixture must not be left holding its handle.
    v = nullptr;
    EXPECT_EQ(hook_calls, 1);
}

// keep is reachable from the root table, so the collector leaves the cycle alone and the hook
// waits until the VM closes.
TEST_F(HookTest, LiveCycleRunsItsHookOnceInClose) {
    ASSERT_TRUE(SQ_SUCCEEDED(run("keep <- make_hooked.call(H); keep.other = { back = keep };")));
    ASSERT_TRUE(SQ_SUCCEEDED(run("collectgarbage();")));
    EXPECT_EQ(hook_calls, 0);
    sq_close(v);
    v = nullptr;
    EXPECT_EQ(hook_calls, 1);
}

TEST_F(HookTest, AddrefKeepsAnUnreachableObjectAlive) {
    ASSERT_TRUE(SQ_SUCCEEDED(run("tmp <- make_hooked.call(H); tmp.other = { back = tmp };")));
    sq_pushroottable(v);
    sq_pushstring(v, "tmp", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    HSQOBJECT held;
    sq_resetobject(v, &held);
    sq_getstackobj(v, -1, &held);
    // sq_getstackobj only copies the handle, so the reference must be added before the stack and
    // the script let go of the object.
    sq_addref(v, &held);
    sq_pop(v, 2);
    ASSERT_TRUE(SQ_SUCCEEDED(run("delete ::tmp; collectgarbage();")));
    EXPECT_EQ(hook_calls, 0);
    // The last host reference goes here and the handle becomes null. The object is still in its
    // cycle, so it takes another collection to run the hook.
    EXPECT_TRUE(sq_release(v, &held));
    EXPECT_EQ(held._type, OT_NULL);
    ASSERT_TRUE(SQ_SUCCEEDED(run("collectgarbage();")));
    EXPECT_EQ(hook_calls, 1);
}

}  // namespace
}  // namespace sq_test

namespace sq_test {
namespace {

TEST_F(VmTest, ClassSlotsFromTheHostFollowTheScriptRules) {
    sq_pushroottable(v);
    sq_pushstring(v, "K", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_newclass(v, SQFalse)));
    sq_pushstring(v, "LIMIT", -1);
    sq_pushinteger(v, 3);
    // Inside the class definition -3 is the class itself. SQTrue makes LIMIT static: instances can
    // read it but not assign it, as the script's catch shows.
    ASSERT_TRUE(SQ_SUCCEEDED(sq_newslot(v, -3, SQTrue)));
    sq_pushstring(v, "field", -1);
    sq_pushinteger(v, 4);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_newslot(v, -3, SQFalse)));
    // With the members' keys and values popped, -3 is now the root table, so this stores the
    // finished class as K.
    ASSERT_TRUE(SQ_SUCCEEDED(sq_newslot(v, -3, SQFalse)));
    sq_pop(v, 1);
    ASSERT_TRUE(
        SQ_SUCCEEDED(run("local k = K(); print(k.LIMIT + \" \" + k.field);\n"
                         "try { k.LIMIT = 1; } catch (e) print(\" \" + e);")));
    EXPECT_EQ(printed(), "3 4 the index 'LIMIT' does not exist");
    sq_pushroottable(v);
    sq_pushstring(v, "K", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    sq_pushstring(v, "late", -1);
    sq_pushinteger(v, 5);
    // The script has already created an instance, which locks the class. The failed call still
    // pops key and value, leaving the root table and the class.
    EXPECT_TRUE(SQ_FAILED(sq_newslot(v, -3, SQFalse)));
    EXPECT_EQ(last_error(), "trying to modify a class that has already been instantiated");
    EXPECT_EQ(sq_gettop(v), 2);
}

SQInteger userdata_size_seen = -1;
SQInteger userdata_hook(SQUserPointer p, SQInteger size) {
    EXPECT_NE(p, nullptr);
    userdata_size_seen = size;
    return 0;
}

TEST_F(VmTest, UserdataHookGetsItsPayloadSize) {
    userdata_size_seen = -1;
    SQUserPointer p = sq_newuserdata(v, 24);
    ASSERT_NE(p, nullptr);
    sq_setreleasehook(v, -1, userdata_hook);
    // tag starts non-null, so the null found later shows that sq_getuserdata wrote it and that no
    // tag was set.
    SQUserPointer back = nullptr, tag = &back;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getuserdata(v, -1, &back, &tag)));
    EXPECT_EQ(back, p);
    EXPECT_EQ(tag, nullptr);
    EXPECT_EQ(sq_getsize(v, -1), 24);
    // The stack held the only reference, so this pop frees the userdata and runs the hook at once,
    // with the 24 bytes asked for.
    sq_pop(v, 1);
    EXPECT_EQ(userdata_size_seen, 24);
}

}  // namespace
}  // namespace sq_test
