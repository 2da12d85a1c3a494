// Command-line runner: compiles a script file and calls it with the root table.
#include <squirrel.h>
#include <sqstdaux.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "sq/runner/libraries.h"

namespace {

void print_to_stdout(HSQUIRRELVM, const SQChar *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vprintf(fmt, ap);
  va_end(ap);
}

struct VmCloser {
  void operator()(SQVM *v) const { sq_close(v); }
};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sq file.nut [args...]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "sq: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<SQVM, VmCloser> vm(sq_open(1024));
  HSQUIRRELVM v = vm.get();
  sq_setprintfunc(v, print_to_stdout);
  sqstd_seterrorhandlers(v);
  register_runner_libraries(v);

  sq_pushroottable(v);
  sq_pushstring(v, "ARGS", -1);
  sq_newarray(v, 0);
  for (int i = 2; i < argc; ++i) {
    sq_pushstring(v, argv[i], -1);
    sq_arrayappend(v, -2);
  }
  sq_newslot(v, -3, SQFalse);
  sq_pop(v, 1);

  int status = 0;
  if (SQ_FAILED(sq_compilebuffer(v, source.data(), static_cast<SQInteger>(source.size()), argv[1], SQTrue))) {
    status = 1;
  } else {
    sq_pushroottable(v);
    if (SQ_FAILED(sq_call(v, 1, SQFalse, SQTrue))) status = 1;
  }
  std::fflush(stdout);
  return status;
}
