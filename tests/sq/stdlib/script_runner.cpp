// Runs a script with the standard libraries registered: all five by default, or with
// --engine-libs exactly the engine's set and order (string, math, io, system).
#include <sqstdaux.h>
#include <sqstdblob.h>
#include <sqstdio.h>
#include <sqstdmath.h>
#include <sqstdstring.h>
#include <sqstdsystem.h>
#include <squirrel.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Receives the script's print output from the VM as a printf-style format and arguments.
void print_to_stdout(HSQUIRRELVM, const SQChar* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
}

// Lets unique_ptr close the VM on every path out of main.
struct vm_closer {
    void operator()(SQVM* v) const { sq_close(v); }
};

}  // namespace

int main(int argc, char** argv) {
    bool engine_libs = argc > 1 && std::strcmp(argv[1], "--engine-libs") == 0;
    int script = engine_libs ? 2 : 1;
    // Exit status 2 means bad usage, 1 a script that failed to load or run, and 0 success.
    if (argc <= script) {
        std::fprintf(stderr, "usage: sqstd_runner [--engine-libs] file.nut\n");
        return 2;
    }
    std::unique_ptr<SQVM, vm_closer> vm(sq_open(1024));
    HSQUIRRELVM v = vm.get();
    sq_setprintfunc(v, print_to_stdout);
    sqstd_seterrorhandlers(v);
    // The registration calls fill the table on top of the stack, and the script later runs with
    // that same root table as its "this".
    sq_pushroottable(v);
    if (engine_libs) {
        sqstd_register_stringlib(v);
        sqstd_register_mathlib(v);
        sqstd_register_iolib(v);
        sqstd_register_systemlib(v);
    } else {
        sqstd_register_bloblib(v);
        sqstd_register_iolib(v);
        sqstd_register_systemlib(v);
        sqstd_register_mathlib(v);
        sqstd_register_stringlib(v);
    }
    // No result is requested, so the root table is still on top for the pop; the last flag has
    // errors printed.
    int status = SQ_SUCCEEDED(sqstd_dofile(v, argv[script], SQFalse, SQTrue)) ? 0 : 1;
    sq_pop(v, 1);
    std::fflush(stdout);
    return status;
}
