// A VM per test with its print output captured; with or without the standard libraries.
#pragma once

#include <gtest/gtest.h>
#include <squirrel.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "sq/stdlib/registration.h"

namespace sq_test {

inline std::string& printed() {
    static std::string text;
    return text;
}

inline void capture_print(HSQUIRRELVM, const SQChar* fmt, ...) {
    // the format must be exactly "%s": script text never becomes a format
    EXPECT_STREQ(fmt, "%s");
    va_list ap;
    va_start(ap, fmt);
    const char* s = va_arg(ap, const char*);
    va_end(ap);
    printed() += s;
}

class VmTest : public ::testing::Test {
protected:
    void SetUp() override {
        printed().clear();
        v = sq_open(1024);
        sq_setprintfunc(v, capture_print);
    }
    void TearDown() override {
        if (v) sq_close(v);
    }

    // Compiles and runs a chunk with the root table; leaves the stack as found.
    SQRESULT run(const std::string& src, SQBool raiseerror = SQTrue) {
        SQInteger top = sq_gettop(v);
        if (SQ_FAILED(sq_compilebuffer(v, src.data(), static_cast<SQInteger>(src.size()),
                                       "test.nut", raiseerror)))
            return SQ_ERROR;
        sq_pushroottable(v);
        SQRESULT r = sq_call(v, 1, SQFalse, raiseerror);
        sq_settop(v, top);
        return r;
    }

    std::string last_error() {
        sq_getlasterror(v);
        const SQChar* s = nullptr;
        std::string out = SQ_SUCCEEDED(sq_getstring(v, -1, &s)) ? s : "<not a string>";
        sq_pop(v, 1);
        return out;
    }

    // Compiles and runs the text with the root table; the result stays on the stack.
    bool run_for_value(const std::string& text) {
        if (SQ_FAILED(sq_compilebuffer(v, text.c_str(), SQInteger(text.size()), "test", SQFalse)))
            return false;
        sq_pushroottable(v);
        bool ok = SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQFalse));
        sq_remove(v, ok ? -2 : -1);
        return ok;
    }

    void register_native(const char* name, SQFUNCTION fn, SQInteger nparams = 0,
                         const char* mask = nullptr) {
        sq_pushroottable(v);
        sq_pushstring(v, name, -1);
        sq_newclosure(v, fn, 0);
        sq_setparamscheck(v, nparams, mask);
        sq_setnativeclosurename(v, -1, name);
        sq_newslot(v, -3, SQFalse);
        sq_pop(v, 1);
    }

    HSQUIRRELVM v = nullptr;
};

class StdlibVm : public VmTest {
protected:
    void SetUp() override {
        VmTest::SetUp();
        sqstd::register_standard_libraries(v);
    }
};

}  // namespace sq_test
