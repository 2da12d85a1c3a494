// The save data against the work it wraps, in one run:
// - SaveState then LoadState over memory, three running files of 2,000 lines each, against the
//   VM's own Save, ReadRestore and CommitRestore of the same VM. Goal: at most 1.1x without
//   the screen's clear and present, measured apart (compiling the files again dominates;
//   framing and staging must not show).
// - SaveStatic then LoadStatic of 100 names x 1,000 read blocks in runs of 10, against
//   WriteReadHistory and LoadReadHistory of the same history over memory. The cost of making
//   the file durable (a replacement's flush and rename) is measured apart. Goal: at most 2x
//   without it.
// - The heap that LoadStatic leaves at the bound on what one file may add, against a
//   std::set<int32_t> of the same numbers built directly (counter "heap_bytes"). Goal: 1.1x.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "base/buffer_io.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/game_window.h"
#include "game/read_history.h"
#include "game/resources.h"
#include "platform/files/replace_file.h"
#include "platform/headless/headless.h"
#include "tests/game/hold_command.h"

namespace {

namespace fs = std::filesystem;

test::HoldCommand hold_command;

constexpr int kLines = 2000;

std::string scenario(const std::string& first_line) {
    std::string text = ".var L0 x\n" + first_line + "\n";
    for (int line = 2; line < kLines; ++line)
        text += "?x = x + " + std::to_string(line % 100) + "\n";
    return text;
}

// A game folder with three scenario files and the game core over it, made once.
class BenchGame {
public:
    BenchGame() {
        char pattern[] = "/tmp/ruvima-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        fs::create_directories(folder_ / "script");
        write("script/one.txt", scenario(".call two"));
        write("script/two.txt", scenario(".call three"));
        write("script/three.txt", scenario(".hold"));
        setenv("RUVIMA_GAME_DIR", folder_.c_str(), 1);
        setenv("HOME", folder_.c_str(), 1);
        unsetenv("RUVIMA_HEADLESS_TRACE");
        platform::headless::restart();
        init_game_core();
        MountPacks();
        game_window().Create();
        GameScriptI& script = game_script();
        script.Load("one");
        for (int step = 0; step < 3; ++step) script.Step();
    }
    ~BenchGame() {
        exit_game_core();
        fs::remove_all(folder_);
    }
    const fs::path& folder() const { return folder_; }

private:
    void write(const std::string& relative, const std::string& text) {
        std::ofstream(folder_ / relative, std::ios::binary) << text;
    }
    fs::path folder_;
};

BenchGame& bench_game() {
    static BenchGame game;
    return game;
}

void BM_SaveAndLoadState(benchmark::State& state) {
    bench_game();
    for (auto _ : state) {
        buffer_io data;
        bool saved = GameMain::SaveState(data);
        data.seek(0);
        bool loaded = GameMain::LoadState(data);
        if (!saved || !loaded) state.SkipWithError("save or load failed");
    }
}
BENCHMARK(BM_SaveAndLoadState);

void BM_PeerVmSaveAndRestore(benchmark::State& state) {
    bench_game();
    GameScriptI& script = game_script();
    for (auto _ : state) {
        buffer_io data;
        script.Save(data);
        data.seek(0);
        Script::Restored restored = script.ReadRestore(data);
        script.CommitRestore(restored);
    }
}
BENCHMARK(BM_PeerVmSaveAndRestore);

// What a load does beyond the sections, measured apart: the screen cleared and presented.
void BM_ClearAndPresentOnly(benchmark::State& state) {
    bench_game();
    for (auto _ : state) {
        GameMain::screen().Clear();
        GameMain::Present();
    }
}
BENCHMARK(BM_ClearAndPresentOnly);

// 100 names, each with 1,000 blocks in runs of 10.
void fill_history() {
    ReadHistory& read = read_history();
    read = ReadHistory{};
    for (int name = 0; name < 100; ++name) {
        std::set<int32_t>& numbers = read.history["chapter" + std::to_string(name)];
        for (int run = 0; run < 100; ++run)
            for (int block = 0; block < 10; ++block) numbers.insert(run * 20 + block);
    }
}

void BM_SaveAndLoadStatic(benchmark::State& state) {
    bench_game();
    fill_history();
    for (auto _ : state) {
        GameMain::SaveStatic();
        read_history() = ReadHistory{};
        GameMain::LoadStatic();
    }
    if (read_history().history.size() != 100) state.SkipWithError("static.sav did not load");
}
BENCHMARK(BM_SaveAndLoadStatic);

void BM_PeerHistoryOverMemory(benchmark::State& state) {
    bench_game();
    fill_history();
    for (auto _ : state) {
        buffer_io data;
        WriteReadHistory(data);
        data.seek(0);
        read_history() = ReadHistory{};
        LoadReadHistory(data);
    }
}
BENCHMARK(BM_PeerHistoryOverMemory);

// What making the file durable costs by itself: a replacement of the same size, flushed and
// renamed into place.
void BM_DurableReplaceOnly(benchmark::State& state) {
    bench_game();
    fill_history();
    buffer_io data;
    WriteReadHistory(data);
    std::string target = (bench_game().folder() / "durable.bin").string();
    for (auto _ : state) {
        platform::FileReplacement replacement;
        platform::File file = replacement.begin(target);
        if (!file.write(data.bytes().data(), data.size()) || !replacement.commit(file))
            state.SkipWithError("replacement failed");
    }
}
BENCHMARK(BM_DurableReplaceOnly);

size_t heap_in_use() { return mallinfo2().uordblks; }

// One file's worth at the load bound: four names of a million numbers each.
void BM_HeapOfLoadStaticAtTheBound(benchmark::State& state) {
    bench_game();
    ReadHistory& read = read_history();
    read = ReadHistory{};
    uint32_t per_name = uint32_t(kMaxReadPerLoad / 4);
    for (int name = 0; name < 4; ++name) {
        std::set<int32_t>& numbers = read.history["n" + std::to_string(name)];
        for (uint32_t number = 0; number < per_name; ++number)
            numbers.insert(numbers.end(), int32_t(number * 2));  // runs of one
    }
    GameMain::SaveStatic();
    size_t heap = 0;
    for (auto _ : state) {
        read_history() = ReadHistory{};
        size_t before = heap_in_use();
        GameMain::LoadStatic();
        heap = heap_in_use() - before;
    }
    state.counters["heap_bytes"] = double(heap);
    read_history() = ReadHistory{};
}
BENCHMARK(BM_HeapOfLoadStaticAtTheBound)->Iterations(1);

void BM_PeerHeapOfTheSameSets(benchmark::State& state) {
    uint32_t per_name = uint32_t(kMaxReadPerLoad / 4);
    size_t heap = 0;
    for (auto _ : state) {
        size_t before = heap_in_use();
        auto sets = std::make_unique<std::set<int32_t>[]>(4);
        for (int name = 0; name < 4; ++name)
            for (uint32_t number = 0; number < per_name; ++number)
                sets[name].insert(sets[name].end(), int32_t(number * 2));
        heap = heap_in_use() - before;
    }
    state.counters["heap_bytes"] = double(heap);
}
BENCHMARK(BM_PeerHeapOfTheSameSets)->Iterations(1);

}  // namespace
