// Command-line runner: compiles a script file and calls it with the root table; with -c it
// only compiles, so a script meant for a host with other functions can be checked alone.
#include <sqstdaux.h>
#include <squirrel.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

// The usage text; the runner writes everything to stdout.
void print_usage() { std::printf("usage: sq [-c] [--engine-libs] file.nut [args...]\n"); }

void print_error_line(HSQUIRRELVM v) {
    // a value that is no text has no line: its report said "unknown" already
    sq_getlasterror(v);
    const SQChar* message = nullptr;
    if (SQ_SUCCEEDED(sq_getstring(v, -1, &message))) std::printf("Error [%s]\n", message);
    sq_pop(v, 1);
}

bool read_script(const char* name, std::string& source) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return false;
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// Runs one script. After an error (the report, then "Error [message]") the status is 1.
int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        print_usage();
        return 0;
    }
    int script = 1;
    const bool compile_only = argc > script && std::strcmp(argv[script], "-c") == 0;
    if (compile_only) ++script;
    const bool engine_libs = argc > script && std::strcmp(argv[script], "--engine-libs") == 0;
    if (engine_libs) ++script;
    if (argc <= script) {
        print_usage();
        return 1;
    }
    const char* script_name = argv[script];
    std::string source;
    if (!read_script(script_name, source)) {
        std::printf("Error [cannot open the file]\n");
        return 1;
    }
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
        print_error_line(v);
        status = 1;
    } else if (!compile_only) {
        sq_pushroottable(v);
        if (SQ_FAILED(sq_call(v, 1, SQFalse, SQTrue))) {
            print_error_line(v);
            status = 1;
        }
    }
    std::fflush(stdout);
    return status;
}
