// Method calls of the script classes: 1,000,000 script-loop calls of Timer.Get through the
// class's one dispatching native, and of Sprite.width through "_get", each against the same
// loop calling a plain root function that reads a Timer. Goal for Timer.Get: at most 1.5x.
#include <benchmark/benchmark.h>

#include <string>

#include "api/script_classes.h"
#include "api/veltra_class.h"
#include "base/timer.h"
#include "bench/api/ratio_main.h"
#include "squirrel/veltra.h"

namespace {

constexpr SQInteger calls = 1000000;

SQInteger peer_get(HSQUIRRELVM v) {
    SQUserPointer held = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, 2, &held, VeltraClass<Timer>::TypeTag())) || !held)
        return sq_throwerror(v, "Timer expected");
    sq_pushinteger(v, SQInteger(static_cast<Timer*>(held)->Get()));
    return 1;
}

struct dispatch_fixture {
    dispatch_fixture() {
        HSQUIRRELVM v = vm.vm();
        Veltra::Section section(v);
        sq_pushroottable(v);
        BindScriptApi(v);
        vm.Func(sq_gettop(v), "PeerGet", &peer_get, ".x", SQ_MATCHTYPEMASKSTRING);
        const std::string script =
            "timer <- Timer(); sprite <- Sprite(4, 4);"
            "function by_dispatch(n) { local t = ::timer; for (local i = 0; i < n; i++) t.Get(); }"
            "function by_get(n) { local s = ::sprite; for (local i = 0; i < n; i++) s.width; }"
            "function by_peer(n) { local t = ::timer; for (local i = 0; i < n; i++) PeerGet(t); }";
        sq_compilebuffer(v, script.c_str(), SQInteger(script.size()), "bench", SQTrue);
        sq_pushroottable(v);
        sq_call(v, 1, SQFalse, SQTrue);
    }

    void run(const char* function) {
        HSQUIRRELVM v = vm.vm();
        Veltra::Section section(v);
        sq_pushroottable(v);
        vm.Find(-1, function);
        sq_pushroottable(v);
        sq_pushinteger(v, calls);
        sq_call(v, 2, SQFalse, SQTrue);
    }

    Veltra vm;
};

dispatch_fixture& fixture() {
    static dispatch_fixture instance;
    return instance;
}

void BM_TimerGetByDispatch(benchmark::State& state) {
    for (auto _ : state) fixture().run("by_dispatch");
}

void BM_SpriteWidthByGet(benchmark::State& state) {
    for (auto _ : state) fixture().run("by_get");
}

void BM_PeerRootFunctionReadingTimer(benchmark::State& state) {
    for (auto _ : state) fixture().run("by_peer");
}

BENCHMARK(BM_TimerGetByDispatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteWidthByGet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerRootFunctionReadingTimer)->Unit(benchmark::kMillisecond);

const bench_api::pair_registration dispatch_pair("BM_TimerGetByDispatch",
                                                 "BM_PeerRootFunctionReadingTimer", 1.5);
const bench_api::pair_registration property_pair("BM_SpriteWidthByGet",
                                                 "BM_PeerRootFunctionReadingTimer", 0);

}  // namespace
