// Value records of a 10,000-slot table of integers and short strings through a memory
// stream, each against a plain C++ walk over the same VM data: the writer against a
// sq_next loop into a byte vector, the reader against rebuilding the table with sq_newslot.
// Goal: at most 2x each peer. A summary line per pair gives the ratio.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/buffer_io.h"
#include "bench/api/ratio_main.h"
#include "squirrel/veltra.h"

namespace {

constexpr int slot_count = 10000;

struct table_fixture {
    table_fixture() {
        HSQUIRRELVM v = vm.vm();
        sq_newtable(v);
        for (int i = 0; i < slot_count; ++i) {
            const std::string key = "k" + std::to_string(i);
            sq_pushstring(v, key.c_str(), -1);
            if (i % 2) {
                sq_pushinteger(v, i);
            } else {
                const std::string text = "s" + std::to_string(i);
                sq_pushstring(v, text.c_str(), -1);
            }
            sq_newslot(v, -3, SQFalse);
        }
        table = sq_gettop(v);
        vm.WriteValue(record);
    }

    Veltra vm;
    SQInteger table = 0;
    buffer_io record;
};

table_fixture& fixture() {
    static table_fixture instance;
    return instance;
}

void append_bytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void BM_WriteValue(benchmark::State& state) {
    table_fixture& f = fixture();
    HSQUIRRELVM v = f.vm.vm();
    for (auto _ : state) {
        buffer_io out;
        sq_push(v, f.table);
        f.vm.WriteValue(out);
        sq_poptop(v);
        benchmark::DoNotOptimize(out.bytes().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.record.size());
}

void BM_PeerSqNextWalk(benchmark::State& state) {
    table_fixture& f = fixture();
    HSQUIRRELVM v = f.vm.vm();
    for (auto _ : state) {
        std::vector<uint8_t> out;
        out.reserve(4096);
        sq_pushnull(v);
        while (SQ_SUCCEEDED(sq_next(v, f.table))) {
            for (SQInteger at : {-2, -1}) {
                const SQObjectType type = sq_gettype(v, at);
                append_bytes(out, &type, 4);
                if (type == OT_INTEGER) {
                    SQInteger n = 0;
                    sq_getinteger(v, at, &n);
                    append_bytes(out, &n, 4);
                } else {
                    const SQChar* s = "";
                    sq_getstring(v, at, &s);
                    const uint8_t length = uint8_t(sq_getsize(v, at));
                    out.push_back(length);
                    append_bytes(out, s, length);
                }
            }
            sq_pop(v, 2);
        }
        sq_poptop(v);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.record.size());
}

void BM_ReadValue(benchmark::State& state) {
    table_fixture& f = fixture();
    HSQUIRRELVM v = f.vm.vm();
    for (auto _ : state) {
        f.record.seek(0);
        f.vm.ReadValue(f.record);
        sq_poptop(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.record.size());
}

void BM_PeerSqNewslotRebuild(benchmark::State& state) {
    table_fixture& f = fixture();
    HSQUIRRELVM v = f.vm.vm();
    struct slot {
        std::string key;
        bool number;
        SQInteger n;
        std::string text;
    };
    std::vector<slot> slots;
    for (int i = 0; i < slot_count; ++i)
        slots.push_back({"k" + std::to_string(i), i % 2 != 0, i, "s" + std::to_string(i)});
    for (auto _ : state) {
        sq_newtable(v);
        for (const slot& s : slots) {
            sq_pushstring(v, s.key.data(), SQInteger(s.key.size()));
            if (s.number)
                sq_pushinteger(v, s.n);
            else
                sq_pushstring(v, s.text.data(), SQInteger(s.text.size()));
            sq_newslot(v, -3, SQFalse);
        }
        sq_poptop(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.record.size());
}

BENCHMARK(BM_WriteValue);
BENCHMARK(BM_PeerSqNextWalk);
BENCHMARK(BM_ReadValue);
BENCHMARK(BM_PeerSqNewslotRebuild);

const bench_api::pair_registration value_pairs[] = {
    {"BM_WriteValue", "BM_PeerSqNextWalk", 2.0},
    {"BM_ReadValue", "BM_PeerSqNewslotRebuild", 2.0},
};

}  // namespace
