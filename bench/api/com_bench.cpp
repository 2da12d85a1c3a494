// One run of a "com" command whose function has 200 lines (its record read back, verified and
// called), against calling the same closure kept in the VM. Reported only.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/api/ratio_main.h"
#include "squirrel/com_sq.h"
#include "squirrel/sq_holder.h"
#include "tests/scenario/support/idle_instance.h"

namespace {

std::string long_function() {
    std::string body = "com.long200 = function(args) {\n local n = 0;\n";
    for (int i = 0; i < 198; ++i) body += " n += " + std::to_string(i) + ";\n";
    return body + "};";
}

struct command_fixture {
    command_fixture() {
        HSQUIRRELVM v = SQ_::vm()->vm();
        const std::string text = long_function();
        sq_compilebuffer(v, text.c_str(), SQInteger(text.size()), "bench", SQTrue);
        sq_pushroottable(v);
        sq_call(v, 1, SQFalse, SQTrue);
        sq_poptop(v);
        sq_pushroottable(v);
        sq_pushstring(v, "com", -1);
        sq_get(v, -2);
        sq_pushstring(v, "long200", -1);
        sq_get(v, -2);
        sq_getstackobj(v, -1, &closure);
        sq_addref(v, &closure);
        sq_settop(v, 1);
        param["args"].number = 1;
        param["a0"].text = "word";
    }

    SQ_ holder;
    HSQOBJECT closure;
    ScriptCommand::Param param;
    test::IdleInstance instance;
};

command_fixture& fixture() {
    static command_fixture instance;
    return instance;
}

void BM_ComCommandRun(benchmark::State& state) {
    command_fixture& f = fixture();
    ComSQ::Function& command = ComSQ::Functions()["long200"];
    for (auto _ : state) command.Execute(f.instance, f.param);
}

void BM_PeerHeldClosureCall(benchmark::State& state) {
    command_fixture& f = fixture();
    HSQUIRRELVM v = SQ_::vm()->vm();
    for (auto _ : state) {
        sq_pushobject(v, f.closure);
        sq_pushroottable(v);
        sq_newarray(v, 0);
        sq_pushstring(v, "word", -1);
        sq_arrayappend(v, -2);
        sq_call(v, 2, SQFalse, SQTrue);
        sq_poptop(v);
    }
}

BENCHMARK(BM_ComCommandRun);
BENCHMARK(BM_PeerHeldClosureCall);

const bench_api::pair_registration command_pair("BM_ComCommandRun", "BM_PeerHeldClosureCall", 0);

}  // namespace
