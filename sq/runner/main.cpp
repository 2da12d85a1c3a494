// Command-line runner: compiles a script file and calls it with the root table.
#include <sqstdaux.h>
#include <squirrel.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>

#include "sq/runner/libraries.h"

namespace {

void print_to_stdout(HSQUIRRELVM, const SQChar* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vprintf(fmt, ap);
    va_end(ap);
}

struct VmCloser {
    void operator()(HSQUIRRELVM v) const { sq_close(v); }
};

}  // namespace

int main(int argc, char** argv) {
    bool engine_libs = argc > 1 && std::strcmp(argv[1], "--engine-libs") == 0;
    int script = engine_libs ? 2 : 1;
    if (argc <= script) {
        std::fprintf(stderr, "usage: sq [--engine-libs] file.nut [args...]\n");
        return 2;
    }
    const char* script_name = argv[script];
    std::ifstream in(script_name, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sq: cannot read %s\n", script_name);
        return 2;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<std::remove_pointer_t<HSQUIRRELVM>, VmCloser> vm(sq_open(1024));
    HSQUIRRELVM v = vm.get();
    sq_setprintfunc(v, print_to_stdout);
    sqstd_seterrorhandlers(v);
    sq::register_runner_libraries(v, engine_libs);

    sq_pushroottable(v);
    sq_pushstring(v, "ARGS", -1);
    sq_newarray(v, 0);
    for (int i = script + 1; i < argc; ++i) {
        sq_pushstring(v, argv[i], -1);
        sq_arrayappend(v, -2);
    }
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);

    int status = 0;
    if (SQ_FAILED(sq_compilebuffer(v, source.data(), static_cast<SQInteger>(source.size()),
                                   script_name, SQTrue))) {
        status = 1;
    } else {
        sq_pushroottable(v);
        if (SQ_FAILED(sq_call(v, 1, SQFalse, SQTrue))) status = 1;
    }
    std::fflush(stdout);
    return status;
}
