// One idle pass of the main loop, GameMain::Pump(0, false) then a Script::Step with nothing to
// run, against the least a loop can do: draining the same empty queue with PeekMessage. Headless
// on the real clock. Goal: at most 2x the peer (a pass does nothing beyond the drain and one
// cursor query).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>

#include "app/startup_list.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/game_window.h"
#include "platform/headless/headless.h"
#include "platform/win/window.h"

namespace {

// The units and an open game window, made once for every benchmark of the run.
class IdleGame {
public:
    IdleGame() {
        setenv("RUVIMA_HEADLESS_CLOCK", "real", 1);
        unsetenv("RUVIMA_HEADLESS_TRACE");
        unsetenv("RUVIMA_HEADLESS_INPUT");
        platform::headless::restart();
        units_ = std::make_unique<StartupList>();
        game_window().Create();
        GameMain::Pump(0, true);
    }

private:
    std::unique_ptr<StartupList> units_;
};

IdleGame& idle_game() {
    static IdleGame game;
    return game;
}

void BM_IdleMainLoopPass(benchmark::State& state) {
    idle_game();
    GameScriptI& script = game_script();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameMain::Pump(0, false));
        benchmark::DoNotOptimize(script.Step());
    }
}
BENCHMARK(BM_IdleMainLoopPass);

void BM_PeerPeekMessageDrain(benchmark::State& state) {
    idle_game();
    MSG msg;
    for (auto _ : state)
        while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) benchmark::DoNotOptimize(msg);
}
BENCHMARK(BM_PeerPeekMessageDrain);

}  // namespace
