// One second of output from five stereo voices, one of them resampled from 22050 Hz, against
// the cheapest possible mix of the same samples: a saturating int32 sum. Goal: under 10 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_buffer.h"

namespace {

constexpr uint32_t kFrames = platform::Mixer::kRate;
constexpr int kVoices = 5;

std::vector<int16_t> noise(size_t samples, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<int16_t> out(samples);
    for (auto& s : out) s = int16_t(random() % 20000 - 10000);
    return out;
}

void BM_MixerFiveVoices(benchmark::State& state) {
    platform::Mixer mixer;
    std::vector<platform::SoundBuffer*> voices;
    for (int v = 0; v < kVoices; ++v) {
        const uint32_t rate = v == 0 ? 22050 : 44100;
        platform::SoundBuffer* buffer = nullptr;
        platform::SoundBuffer::Create(mixer, 2, rate, kFrames * 4, &buffer);
        void* first;
        void* second;
        uint32_t first_bytes, second_bytes;
        buffer->Lock(0, kFrames * 4, &first, &first_bytes, &second, &second_bytes);
        auto samples = noise(kFrames * 2, v);
        std::memcpy(first, samples.data(), first_bytes);
        buffer->Unlock(first, first_bytes, second, second_bytes);
        buffer->SetVolume(-300 * v);
        buffer->SetPan(v * 1000 - 2000);
        buffer->Play(true);
        voices.push_back(buffer);
    }
    std::vector<int16_t> out(kFrames * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    for (auto* voice : voices) voice->Release();
}
BENCHMARK(BM_MixerFiveVoices)->Unit(benchmark::kMillisecond);

// The peer: the same five streams added as integers and clamped, with no gain or resampling.
void BM_SaturatingInt32Sum(benchmark::State& state) {
    std::vector<std::vector<int16_t>> streams;
    for (int v = 0; v < kVoices; ++v) streams.push_back(noise(kFrames * 2, v));
    std::vector<int16_t> out(kFrames * 2);
    for (auto _ : state) {
        for (size_t i = 0; i < out.size(); ++i) {
            int32_t sum = 0;
            for (const auto& stream : streams) sum += stream[i];
            out[i] = int16_t(std::clamp(sum, -32768, 32767));
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SaturatingInt32Sum)->Unit(benchmark::kMillisecond);

}  // namespace
