// Renders sound commands on simulated time through the real command, channel, port and mixer
// code: the null-manual (or no) device, a clock of its own, manual sound-thread ticks.
//
// By time t the device has mixed floor(t * 44100 / 1000) frames. Commands due at T run before
// the tick due at T; ticks fall at 0, N, 2N, ..., each after the first late by a seeded random
// 0 to J ms.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/sound_device.h"

namespace sound_render {

struct Command {
    uint32_t at_ms;
    std::string words;  // one command line, keyword first
};

struct Options {
    std::string data = ".";
    uint32_t length_ms = 30000;
    uint32_t tick_ms = 250;
    uint32_t jitter_ms = 0;
    uint32_t seed = 0;
    platform::AudioKind device = platform::AudioKind::null_manual;
    std::vector<Command> commands;
};

struct Result {
    std::vector<int16_t> samples;  // interleaved stereo, exactly the length's frames
    std::vector<std::string> report;
};

Result render(const Options& options);

// A 44-byte canonical header (PCM16, stereo, 44100 Hz), then the samples.
std::string wav_bytes(const std::vector<int16_t>& samples);

}  // namespace sound_render
