// Parameter checks of natives and the stack infos seen from inside them.
#include <ostream>
#include <tuple>
#include <vector>

#include "tests/sq/support/vm_fixture.h"

namespace sq_test {
namespace {

SQInteger returns_one(HSQUIRRELVM v) {
    sq_pushinteger(v, 1);
    return 1;
}

struct ParamCase {
    SQInteger nparams;
    const char* mask;
    const char* call;
    const char* error;  // nullptr: the native runs
};

void PrintTo(const ParamCase& c, std::ostream* os) {
    *os << c.call << " with mask " << (c.mask ? c.mask : "none");
}

class ParamsCheck : public VmTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(ParamsCheck, RefusesBeforeTheNativeRuns) {
    const ParamCase& c = GetParam();
    register_native("f", returns_one, c.nparams, c.mask);
    std::string src = std::string("r <- ") + c.call + ";";
    SQRESULT r = run(src, SQFalse);
    if (c.error) {
        EXPECT_TRUE(SQ_FAILED(r)) << c.call;
        EXPECT_EQ(last_error(), c.error) << c.call;
    } else {
        EXPECT_TRUE(SQ_SUCCEEDED(r)) << c.call << ": " << last_error();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ParamsCheck,
    ::testing::Values(
        ParamCase{SQ_MATCHTYPEMASKSTRING, ".s", "f()", "wrong number of parameters"},
        ParamCase{SQ_MATCHTYPEMASKSTRING, ".s", "f(\"a\", \"b\")", "wrong number of parameters"},
        ParamCase{SQ_MATCHTYPEMASKSTRING, ".s", "f(1)",
                  "parameter 1 has an invalid type 'integer' ; expected: 'string'"},
        ParamCase{SQ_MATCHTYPEMASKSTRING, ".s", "f(\"a\")", nullptr},
        ParamCase{-2, nullptr, "f()", "wrong number of parameters"},
        ParamCase{-2, nullptr, "f(1, 2, 3)", nullptr},
        ParamCase{SQ_MATCHTYPEMASKSTRING, nullptr, "f(1, 2, 3)", nullptr},
        ParamCase{SQ_MATCHTYPEMASKSTRING, nullptr, "f()", nullptr},
        ParamCase{3, nullptr, "f(1)", "wrong number of parameters"},
        ParamCase{3, ".n", "f(1.5, [])", nullptr}, ParamCase{-1, ". s|n  t", "f(2, {})", nullptr},
        ParamCase{-1, ". s|n t", "f(null)",
                  "parameter 1 has an invalid type 'null' ; expected: 'integer|float|string'"},
        ParamCase{-1, ". s t", "f(\"x\", [])",
                  "parameter 2 has an invalid type 'array' ; expected: 'table'"}));

std::vector<std::tuple<std::string, std::string, SQInteger>> seen_infos;

SQInteger record_infos(HSQUIRRELVM v) {
    seen_infos.clear();
    SQStackInfos si;
    for (SQInteger level = 0; level < 2; ++level)
        if (SQ_SUCCEEDED(sq_stackinfos(v, level, &si)))
            seen_infos.emplace_back(si.funcname, si.source, si.line);
    return 0;
}

TEST_F(VmTest, StackInfosShowTheNativeAndItsCaller) {
    register_native("Frob", record_infos);
    ASSERT_TRUE(
        SQ_SUCCEEDED(run("function caller() {\n  local x = 1;\n  Frob();\n}\ncaller();\n")));
    ASSERT_EQ(seen_infos.size(), 2u);
    EXPECT_EQ(seen_infos[0],
              std::make_tuple(std::string("Frob"), std::string("NATIVE"), SQInteger{-1}));
    EXPECT_EQ(seen_infos[1],
              std::make_tuple(std::string("caller"), std::string("test.nut"), SQInteger{3}));
}

TEST_F(VmTest, ClosureInfoCountsThisButNotFreeVariables) {
    ASSERT_TRUE(
        SQ_SUCCEEDED(run("local a = 1, b = 2; g <- function(x, y) : (a, b) { return x; }")));
    sq_pushroottable(v);
    sq_pushstring(v, "g", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    SQUnsignedInteger nparams = 0, nfree = 0;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getclosureinfo(v, -1, &nparams, &nfree)));
    EXPECT_EQ(nparams, 3u);
    EXPECT_EQ(nfree, 2u);
    sq_pushroottable(v);
    sq_pushstring(v, "print", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    EXPECT_TRUE(SQ_FAILED(sq_getclosureinfo(v, -1, &nparams, &nfree)));
}

}  // namespace
}  // namespace sq_test
