// The sound system against the plain vorbisfile loop and a naive mixer, on the same inputs in
// the same binary. Run by hand from a Release build without sanitizers, pinned where possible:
//   taskset -c 2 build/bench/bench_sound --benchmark_repetitions=15
// Every goal is a ratio to its peer:
//   Decode/Sound        / Decode/Vorbisfile        <= 1.05  (the PCM must be equal: pcm_equal=1)
//   Play/StaticT1 p50   / Decode/Vorbisfile t1     <= 1.25
//   FivePortTick max_ms                            <= 50, heap_ratio <= 2
//   Mix/SoundMixer ns_per_frame                    <= 113 (bar 227); beside Mix/NaiveLoop
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "base/memory_stream.h"
#include "bench/sound/bench_inputs.h"
#include "display/x_sound.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_device.h"
#include "platform/time/clock.h"
#include "sound/sound.h"
#include "sound/sound_port.h"
#include "sound/sound_state.h"
#include "sound/sound_thread.h"

namespace {

using bench_sound::Input;

// The peer's memory source: vorbisfile's callbacks over one buffer.
struct MemorySource {
    const std::string* bytes;
    size_t at = 0;
};

size_t memory_read(void* out, size_t size, size_t count, void* source) {
    auto& s = *static_cast<MemorySource*>(source);
    const size_t n = std::min(size * count, s.bytes->size() - s.at);
    std::memcpy(out, s.bytes->data() + s.at, n);
    s.at += n;
    return size ? n / size : 0;
}

int memory_seek(void* source, ogg_int64_t offset, int whence) {
    auto& s = *static_cast<MemorySource*>(source);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? int64_t(s.at)
                                              : int64_t(s.bytes->size());
    s.at = size_t(std::clamp<int64_t>(base + offset, 0, int64_t(s.bytes->size())));
    return 0;
}

long memory_tell(void* source) { return long(static_cast<MemorySource*>(source)->at); }

// The plain loop: open over memory, ov_read 4096 bytes at a time until the end.
std::string vorbisfile_decode(const Input& input) {
    MemorySource source{&input.ogg};
    OggVorbis_File file;
    ov_open_callbacks(&source, &file, nullptr, 0,
                      ov_callbacks{memory_read, memory_seek, nullptr, memory_tell});
    std::string pcm;
    char chunk[4096];
    int stream = 0;
    for (long got; (got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &stream)) > 0;)
        pcm.append(chunk, size_t(got));
    ov_clear(&file);
    return pcm;
}

std::string sound_decode(const Input& input, size_t reserve) {
    memory_in memory(input.ogg.data(), uint32_t(input.ogg.size()));
    Sound sound;
    sound.Load(memory);
    sound.Open();
    std::string pcm(reserve, '\0');
    std::vector<char> half(0x40000);
    size_t at = 0;
    bool more = true;
    while (more) {
        more = sound.Read(half.data(), unsigned(half.size()), false);
        const size_t keep = std::min(half.size(), pcm.size() - std::min(pcm.size(), at));
        std::memcpy(pcm.data() + at, half.data(), keep);
        at += half.size();
    }
    pcm.resize(std::min(pcm.size(), size_t(sound.Size())));
    return pcm;
}

// Small blocks and the large ones malloc maps on their own.
size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

const Input& input_of(int index) {
    switch (index) {
        case 0:
            return bench_sound::stereo44();
        case 1:
            return bench_sound::mono22();
        case 2:
            return bench_sound::stereo48();
        default:
            return bench_sound::t1();
    }
}

void BM_Decode_Vorbisfile(benchmark::State& state) {
    const Input& input = input_of(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(vorbisfile_decode(input));
    state.SetLabel(input.name);
}

void BM_Decode_Sound(benchmark::State& state) {
    const Input& input = input_of(int(state.range(0)));
    const std::string peer = vorbisfile_decode(input);
    std::string pcm;
    for (auto _ : state) {
        pcm = sound_decode(input, peer.size());
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["pcm_equal"] = pcm == peer ? 1 : 0;
    state.SetLabel(input.name);
}

// 60 s read looping, with a seam every 2 s (LoopEnd - LoopStart = 88200), against the same
// amount read plainly: the difference over 30 seams is the cost of one seam.
void BM_Read_SeamEvery2s(benchmark::State& state) {
    const Input& input =
        state.range(0) ? bench_sound::looped(44100, 132300) : bench_sound::stereo44();
    std::vector<char> half(0x40000);
    const size_t total = size_t(60) * 44100 * 4;
    for (auto _ : state) {
        memory_in memory(input.ogg.data(), uint32_t(input.ogg.size()));
        Sound sound;
        sound.Load(memory);
        sound.Open();
        for (size_t at = 0; at < total; at += half.size())
            sound.Read(half.data(), unsigned(half.size()), state.range(0) != 0);
    }
    state.SetLabel(state.range(0) ? "looping, 30 seams" : "plain");
}

// One half refill of the shortest loop the decoder keeps (1024 samples) against a plain one.
void BM_HalfRefill(benchmark::State& state) {
    const bool shortest = state.range(0) != 0;
    const Input& input = shortest ? bench_sound::looped(44100, 45124) : bench_sound::stereo44();
    memory_in memory(input.ogg.data(), uint32_t(input.ogg.size()));
    Sound sound;
    sound.Load(memory);
    sound.Open();
    std::vector<char> half(0x40000);
    // Both loop: the plain file has no loop comments and laps only at its real end.
    for (auto _ : state) sound.Read(half.data(), unsigned(half.size()), true);
    state.SetLabel(shortest ? "1024-sample loop" : "plain");
}

// The whole start of the longest static sound, on the null-manual device.
void BM_Play_StaticT1(benchmark::State& state) {
    platform::set_default_audio_kind(platform::AudioKind::null_manual);
    set_sound_thread_manual(true);
    XSound device;
    device.Init(nullptr);
    const Input& input = bench_sound::t1();
    memory_in memory(input.ogg.data(), uint32_t(input.ogg.size()));
    Sound sound;
    sound.Load(memory);
    SoundPort port;
    for (auto _ : state) port.Play(sound, false);
    port.Stop();
    device.Term();
}

// Five ports over 120 s of simulated 250 ms ticks: three streamed, two static.
void BM_FivePortTick(benchmark::State& state) {
    uint32_t now = 0;
    platform::set_tick_source([&now] { return now; });
    platform::set_default_audio_kind(platform::AudioKind::null_manual);
    set_sound_thread_manual(true);
    init_sound_commands();
    init_sound_system();
    XSound device;
    device.Init(nullptr);
    const Input* inputs[] = {&bench_sound::stereo44(), &bench_sound::stereo48(), &bench_sound::t1(),
                             &bench_sound::mono22(), &bench_sound::t1()};
    const size_t heap_before = heap_in_use();
    for (int ch = 0; ch < SoundState::kChannels; ++ch) {
        SoundState& channel = SoundState::Channel(ch);
        memory_in memory(inputs[ch]->ogg.data(), uint32_t(inputs[ch]->ogg.size()));
        channel.Sound::Load(memory);
        channel.Play(channel, true);
    }
    SoundThread::Tick();
    // The files were in memory before: they count on both sides, as a game holds them in its
    // pack entries.
    size_t heap_playing = heap_in_use() - heap_before;
    for (const Input* input : inputs) heap_playing += input->ogg.size();
    std::vector<double> ticks;
    for (auto _ : state) {
        for (int i = 0; i < 480; ++i) {
            now += 250;
            platform::SoundDevice::Get().Advance(11025);
            const auto start = std::chrono::steady_clock::now();
            SoundThread::Tick();
            ticks.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    std::sort(ticks.begin(), ticks.end());
    state.counters["tick_p50_ms"] = ticks[ticks.size() / 2];
    state.counters["tick_max_ms"] = ticks.back();
    // The tightest streamed port, 48 kHz stereo: a half plays 0x40000 / (48000 * 4) s, and a
    // refill may come a period plus a tick after the cursor changed half.
    state.counters["min_margin_ms"] = 0x40000 * 1000.0 / (48000 * 4) - 250 - ticks.back();
    // The parts: the five files, the buffers, and ten bare decoders (each port and its channel).
    size_t parts = 0;
    for (int ch = 0; ch < SoundState::kChannels; ++ch) {
        parts += inputs[ch]->ogg.size();
        parts += SoundState::Channel(ch).port()->buffer.size();
    }
    const size_t before_decoders = heap_in_use();
    {
        std::vector<std::unique_ptr<MemorySource>> sources;
        std::vector<std::unique_ptr<OggVorbis_File>> files;
        for (int i = 0; i < 10; ++i) {
            sources.push_back(std::make_unique<MemorySource>(MemorySource{&inputs[i % 5]->ogg}));
            files.push_back(std::make_unique<OggVorbis_File>());
            ov_open_callbacks(sources.back().get(), files.back().get(), nullptr, 0,
                              ov_callbacks{memory_read, memory_seek, nullptr, memory_tell});
        }
        parts += heap_in_use() - before_decoders;
        for (auto& file : files) ov_clear(file.get());
    }
    state.counters["heap_playing_bytes"] = double(heap_playing);
    state.counters["heap_parts_bytes"] = double(parts);
    state.counters["heap_ratio"] = double(heap_playing) / double(parts);
    SoundState::StopAll();
    exit_sound_system();
    exit_sound_commands();
    device.Term();
    platform::set_tick_source(nullptr);
}

// The five ports' formats at once: the mixer in 1024-frame blocks against a naive loop over the
// same samples (int16 times a float gain, summed and saturated, no resampling).
void BM_Mix(benchmark::State& state) {
    const bool naive = state.range(0) != 0;
    const struct {
        uint32_t channels, rate;
    } formats[] = {{2, 44100}, {2, 48000}, {1, 22050}, {2, 44100}, {2, 44100}};
    constexpr uint32_t kSeconds = 4;
    platform::Mixer mixer;
    std::vector<platform::SoundBuffer*> voices;
    std::vector<std::vector<int16_t>> samples;
    for (const auto& f : formats) {
        const uint32_t bytes = f.rate * f.channels * 2 * kSeconds;
        std::vector<int16_t> data(bytes / 2);
        for (size_t i = 0; i < data.size(); ++i) data[i] = int16_t((i * 7919) % 20000 - 10000);
        platform::SoundBuffer* buffer = nullptr;
        platform::SoundBuffer::Create(mixer, f.channels, f.rate, bytes, &buffer);
        void *first, *second;
        uint32_t first_bytes, second_bytes;
        buffer->Lock(0, bytes, &first, &first_bytes, &second, &second_bytes);
        std::memcpy(first, data.data(), first_bytes);
        buffer->Unlock(first, first_bytes, second, second_bytes);
        buffer->SetVolume(-600);
        buffer->Play(true);
        voices.push_back(buffer);
        samples.push_back(std::move(data));
    }
    constexpr uint32_t kBlock = 1024;
    std::vector<int16_t> out(kBlock * 2);
    std::vector<float> left(kBlock), right(kBlock);
    size_t position = 0;
    for (auto _ : state) {
        if (!naive) {
            mixer.Mix(out.data(), kBlock);
        } else {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            for (size_t v = 0; v < samples.size(); ++v) {
                const std::vector<int16_t>& s = samples[v];
                const size_t channels = formats[v].channels;
                const size_t frames = s.size() / channels;
                for (uint32_t i = 0; i < kBlock; ++i) {
                    const size_t frame = (position + i) % frames;
                    left[i] += s[frame * channels] * 0.5f;
                    right[i] += s[frame * channels + channels - 1] * 0.5f;
                }
            }
            for (uint32_t i = 0; i < kBlock; ++i) {
                out[i * 2] = int16_t(std::clamp(std::lrintf(left[i]), -32768l, 32767l));
                out[i * 2 + 1] = int16_t(std::clamp(std::lrintf(right[i]), -32768l, 32767l));
            }
            position += kBlock;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
    state.SetLabel(naive ? "naive loop" : "sound mixer");
    for (auto* voice : voices) voice->Release();
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(15)->ComputeStatistics("min", minimum)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Decode_Vorbisfile)->DenseRange(0, 3)->Apply(repeated);
BENCHMARK(BM_Decode_Sound)->DenseRange(0, 3)->Apply(repeated);
BENCHMARK(BM_Read_SeamEvery2s)->DenseRange(0, 1)->Apply(repeated);
BENCHMARK(BM_HalfRefill)->DenseRange(0, 1)->Apply(repeated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Play_StaticT1)->Apply(repeated);
BENCHMARK(BM_FivePortTick)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix)->DenseRange(0, 1)->Apply(repeated)->Unit(benchmark::kNanosecond);
