// A VM with the standard libraries for C-level tests, and a helper that runs script text.
#pragma once
#include <gtest/gtest.h>
#include <sqstdblob.h>
#include <sqstdio.h>
#include <sqstdmath.h>
#include <sqstdstring.h>
#include <sqstdsystem.h>
#include <squirrel.h>

#include <string>

namespace sqstd_test {

class StdlibVm : public ::testing::Test {
protected:
    StdlibVm() : v(sq_open(1024)) {
        sq_pushroottable(v);
        sqstd_register_bloblib(v);
        sqstd_register_iolib(v);
        sqstd_register_systemlib(v);
        sqstd_register_mathlib(v);
        sqstd_register_stringlib(v);
        sq_pop(v, 1);
    }
    ~StdlibVm() override { sq_close(v); }

    // Compiles and runs the text with the root table; the result stays on the stack.
    bool run(const std::string& text) {
        if (SQ_FAILED(sq_compilebuffer(v, text.c_str(), SQInteger(text.size()), "test", SQFalse)))
            return false;
        sq_pushroottable(v);
        bool ok = SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQFalse));
        sq_remove(v, ok ? -2 : -1);
        return ok;
    }

    std::string last_error() {
        sq_getlasterror(v);
        const SQChar* s = "";
        std::string text = SQ_SUCCEEDED(sq_getstring(v, -1, &s)) ? s : "<not a string>";
        sq_pop(v, 1);
        return text;
    }

    HSQUIRRELVM v;
};

}  // namespace sqstd_test
