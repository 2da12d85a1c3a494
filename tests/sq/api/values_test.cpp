// Reading values back from the stack and the stack primitives.
#include <climits>
#include <string>
#include <utility>

#include "tests/sq/support/vm_fixture.h"

namespace sq_test {
namespace {

TEST_F(VmTest, GetIntegerTruncatesFloatsAndRefusesOthers) {
    struct Case {
        void (*push)(HSQUIRRELVM);
        SQRESULT result;
        SQInteger value;
    };
    const Case cases[] = {
        {[](HSQUIRRELVM v) { sq_pushinteger(v, -5); }, SQ_OK, -5},
        {[](HSQUIRRELVM v) { sq_pushfloat(v, 2.9f); }, SQ_OK, 2},
        {[](HSQUIRRELVM v) { sq_pushfloat(v, -2.9f); }, SQ_OK, -2},
        {[](HSQUIRRELVM v) { sq_pushfloat(v, 1e10f); }, SQ_OK, INT_MIN},
        {[](HSQUIRRELVM v) { sq_pushfloat(v, -1e10f); }, SQ_OK, INT_MIN},
        {[](HSQUIRRELVM v) { sq_pushbool(v, SQTrue); }, SQ_ERROR, 0},
        {[](HSQUIRRELVM v) { sq_pushstring(v, "1", -1); }, SQ_ERROR, 0},
    };
    for (auto& c : cases) {
        c.push(v);
        SQInteger out = 0;
        EXPECT_EQ(sq_getinteger(v, -1, &out), c.result);
        if (c.result == SQ_OK) {
            EXPECT_EQ(out, c.value);
        }
        sq_pop(v, 1);
    }
}

// The float getter and the held-object conversions take integers and floats alike; a bool
// or null is no number (the held conversions give 0 then).
TEST_F(VmTest, NumberConversionsTakeBothNumberTypesOnly) {
    struct Case {
        void (*push)(HSQUIRRELVM);
        SQRESULT get_float;
        SQFloat as_float;
        SQInteger as_integer;
    };
    const Case cases[] = {
        {[](HSQUIRRELVM v) { sq_pushinteger(v, -7); }, SQ_OK, -7.0f, -7},
        {[](HSQUIRRELVM v) { sq_pushfloat(v, -2.5f); }, SQ_OK, -2.5f, -2},
        {[](HSQUIRRELVM v) { sq_pushfloat(v, 3e9f); }, SQ_OK, 3e9f, INT_MIN},
        {[](HSQUIRRELVM v) { sq_pushbool(v, SQTrue); }, SQ_ERROR, 0.0f, 0},
        {[](HSQUIRRELVM v) { sq_pushnull(v); }, SQ_ERROR, 0.0f, 0},
    };
    for (const auto& c : cases) {
        c.push(v);
        SQFloat f = 123.0f;
        EXPECT_EQ(sq_getfloat(v, -1, &f), c.get_float);
        if (c.get_float == SQ_OK) {
            EXPECT_EQ(f, c.as_float);
        }
        HSQOBJECT held;
        sq_getstackobj(v, -1, &held);
        EXPECT_EQ(sq_objtofloat(&held), c.as_float);
        EXPECT_EQ(sq_objtointeger(&held), c.as_integer);
        sq_pop(v, 1);
    }
}

TEST_F(VmTest, TypedGettersAcceptOnlyTheirTypes) {
    sq_pushinteger(v, 3);
    SQFloat f = 0;
    EXPECT_EQ(sq_getfloat(v, -1, &f), SQ_OK);
    EXPECT_EQ(f, 3.0f);
    SQBool b = SQFalse;
    EXPECT_EQ(sq_getbool(v, -1, &b), SQ_ERROR);
    const SQChar* s = nullptr;
    EXPECT_EQ(sq_getstring(v, -1, &s), SQ_ERROR);
    sq_pushbool(v, SQTrue);
    EXPECT_EQ(sq_getbool(v, -1, &b), SQ_OK);
    EXPECT_EQ(b, SQTrue);
    sq_pushstring(v, "a\0b", 3);
    EXPECT_EQ(sq_getsize(v, -1), 3);
    EXPECT_EQ(sq_gettype(v, -1), OT_STRING);
}

TEST_F(VmTest, SettopGrowsWithNullsAndSizesFollowTheType) {
    sq_settop(v, 3);
    EXPECT_EQ(sq_gettop(v), 3);
    for (SQInteger i = 1; i <= 3; ++i) EXPECT_EQ(sq_gettype(v, i), OT_NULL);
    sq_newarray(v, 4);
    EXPECT_EQ(sq_getsize(v, -1), 4);
    sq_pushnull(v);
    EXPECT_EQ(sq_getsize(v, -1), -1);
    sq_newtable(v);
    sq_pushstring(v, "k", -1);
    sq_pushinteger(v, 1);
    sq_newslot(v, -3, SQFalse);
    EXPECT_EQ(sq_getsize(v, -1), 1);
    sq_pushinteger(v, 9);
    sq_arrayappend(v, -4);
    EXPECT_EQ(sq_getsize(v, -3), 5);
    sq_remove(v, 1);
    EXPECT_EQ(sq_gettop(v), 5);
    sq_settop(v, 1);
    EXPECT_EQ(sq_gettop(v), 1);
    sq_poptop(v);
    EXPECT_EQ(sq_gettop(v), 0);
}

TEST_F(VmTest, TostringUsesTheMetamethod) {
    ASSERT_TRUE(
        SQ_SUCCEEDED(run("class T { function _tostring() { return \"tee\"; } } inst <- T();")));
    sq_pushroottable(v);
    sq_pushstring(v, "inst", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    sq_tostring(v, -1);
    const SQChar* s = nullptr;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getstring(v, -1, &s)));
    EXPECT_STREQ(s, "tee");
}

SQInteger recurse_through_host(HSQUIRRELVM v) {
    SQInteger n = 0;
    sq_getinteger(v, 2, &n);
    if (n == 0) {
        sq_pushinteger(v, 0);
        return 1;
    }
    sq_pushroottable(v);
    sq_pushstring(v, "step", -1);
    sq_get(v, -2);
    sq_pushroottable(v);
    sq_pushinteger(v, n - 1);
    if (SQ_FAILED(sq_call(v, 2, SQTrue, SQFalse))) return SQ_ERROR;
    SQInteger r = 0;
    sq_getinteger(v, -1, &r);
    sq_pushinteger(v, r + 1);
    return 1;
}

TEST_F(VmTest, NativesNestCallsDeeplyAndEndlessNestingFailsCleanly) {
    register_native("native_step", recurse_through_host);
    ASSERT_TRUE(
        SQ_SUCCEEDED(run("function step(n) { return native_step(n); }\n"
                         "print(step(100) + \"\\n\");\n"
                         "try { step(100000); } catch (e) print(e + \"\\n\");\n")));
    EXPECT_EQ(printed(), "100\nnative stack overflow\n");
}

}  // namespace
}  // namespace sq_test

namespace sq_test {
namespace {

TEST_F(VmTest, NextWalksTablesArraysAndClassesInOrder) {
    ASSERT_TRUE(
        SQ_SUCCEEDED(run("t <- { a = 1 }; t.b <- 2; arr <- [\"x\", \"y\"]; class C { m = 3; }")));
    const std::pair<const char*, const char*> cases[] = {
        {"t", "a=1;b=2;"}, {"arr", "0=x;1=y;"}, {"C", "m=3;"}};
    for (auto [name, expected] : cases) {
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
        std::string seen;
        sq_pushnull(v);
        while (SQ_SUCCEEDED(sq_next(v, -2))) {
            sq_tostring(v, -2);
            sq_tostring(v, -2);
            const SQChar *k = nullptr, *val = nullptr;
            sq_getstring(v, -2, &k);
            sq_getstring(v, -1, &val);
            seen += std::string(k) + "=" + val + ";";
            sq_pop(v, 4);
        }
        sq_settop(v, 0);
        EXPECT_EQ(seen, expected) << name;
    }
}

}  // namespace
}  // namespace sq_test
