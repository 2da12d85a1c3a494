// pack_unscramble over a 64 MiB block beside memcpy of the same block, its peer: decoding is
// one serial chain per 8-byte unit, so it should run at about half of memcpy and at least at
// 1 GB/s (a 3.7 MB screen-size entry in under 4 ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "base/pack_format.h"

namespace {

constexpr size_t block_size = 64u << 20;

std::vector<uint8_t> source_block() {
    std::vector<uint8_t> block(block_size);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 131 + (i >> 12));
    return block;
}

void BM_PackUnscramble(benchmark::State& state) {
    std::vector<uint8_t> in = source_block();
    std::vector<uint8_t> out(block_size);
    for (auto _ : state) {
        uint64_t key = 0x0123456789ABCDEFull;
        pack_unscramble(out.data(), in.data(), uint32_t(block_size), key);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(key);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block_size));
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> in = source_block();
    std::vector<uint8_t> out(block_size);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), block_size);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(block_size));
}

BENCHMARK(BM_PackUnscramble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
