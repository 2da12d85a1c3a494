// The canonical 44-byte header of a WAV file holding the mixer's output: PCM, 16-bit, stereo,
// 44100 Hz, the sample data following at once.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

constexpr uint32_t kWavHeaderBytes = 44;
// The most sample bytes the header's 32-bit sizes can describe.
constexpr uint32_t kWavMaxDataBytes = 0xFFFFFFFFu - 36u;

std::string wav_header(uint32_t data_bytes);

}  // namespace platform
