/*
 * Advances one process-wide word per draw; unseeded it starts at 1, so the first draw is 41.
 */
#include "sq/stdlib/crt_rand.h"

#include <atomic>

namespace sqstd {
namespace {
std::atomic<uint32_t> state{1};
}

void crt_srand(uint32_t seed) { state = seed; }

int32_t crt_rand() {
    uint32_t next = state.load() * 214013u + 2531011u;
    state = next;
    return int32_t((next >> 16) & 0x7FFF);
}

}  // namespace sqstd
