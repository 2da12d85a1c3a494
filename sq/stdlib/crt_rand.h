// rand() and srand() exactly as the C library of the platform the game was made on, so a
// script's seeded sequences come out the same: a linear congruential generator over 32
// bits that yields bits 16 to 30. One state for the process, as that library had.
#pragma once
#include <cstdint>

namespace sqstd {

constexpr int32_t crt_rand_max = 32767;
void crt_srand(uint32_t seed);
int32_t crt_rand();

}  // namespace sqstd
