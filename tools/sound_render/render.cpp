/*
 * Steps simulated time one millisecond at a time, and at each step mixes the frames now due, moves
 * the clock, runs the commands due and then the sound-thread ticks due. run_command() sends a text
 * line through the compile and execute halves of a script command, and Reporter compares the
 * channels with what it last saw and writes only the differences. The clock, the channels and the
 * device are reached through global functions, so render() sets them up and takes them down around
 * each run, and two renders must not overlap.
 */
#include "tools/sound_render/render.h"

#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <random>

#include "base/strings.h"
#include "display/x_sound.h"
#include "platform/audio/wav_header.h"
#include "platform/time/clock.h"
#include "scenario/command.h"
#include "sound/sound_command.h"
#include "sound/sound_ogg.h"
#include "sound/sound_port.h"
#include "sound/sound_state.h"
#include "sound/sound_thread.h"
#include "sound/stream_port.h"
#include "tests/scenario/support/idle_instance.h"
#include "tests/sound/support/fake_sound_host.h"

namespace sound_render {

namespace {

constexpr uint32_t kRate = 44100;

// The compiler's side of one command line: it keeps the call the command emits.
class CapturingContext : public ScriptCommand::Context {
public:
    std::string Position() override { return "sound-render"; }
    std::string FileName() override { return "sound-render"; }
    int32_t Page() override { return 0; }
    // A reference has to be returned and there is no block to give, so this throws; unless
    // something catches it sooner, it becomes an error line in render()'s report.
    ScriptBlock& BeginBlock() override { throw std::logic_error("no blocks here"); }
    void BeginSwitch() override {}
    void ReadBlock(std::string&) override {}
    void ReadLines(ScriptCommand::Arg&) override {}
    // Keeps the values of the latest call only: a second Emit replaces the first.
    void Emit(ScriptCommand::Param& param) override { values = param.values; }

    std::map<uint32_t, ScriptCommand::Any> values;
};

// Compiles the line and executes it at once. The values travel from the context to a fresh Param,
// as Emit's own Param belongs to the command. A blank line does nothing, and exceptions are left
// to the caller.
void run_command(const std::string& line) {
    ScriptCommand::Arg words = string_split(line, " \t");
    words.erase(std::remove(words.begin(), words.end(), std::string()), words.end());
    if (words.empty()) return;
    ScriptCommand* command = ScriptCommand::Find(words[0]);
    // Compile gets the arguments alone, so the keyword goes once Find has used it.
    words.erase(words.begin());
    CapturingContext context;
    command->Compile(context, words);
    ScriptCommand::Param param;
    param.values = context.values;
    test::IdleInstance instance;
    command->Execute(instance, param);
}

// What the report has said of each channel, so that it speaks only of changes.
struct Seen {
    SoundPort::Port* port = nullptr;
    int playing = 0;
    bool has_levels = false;
    int volume = 0;
    int pan = 0;
};

class Reporter {
public:
    explicit Reporter(std::vector<std::string>& lines) : lines_(lines) {}

    void ports() {
        for (int ch = 0; ch < SoundState::kChannels; ++ch) {
            SoundState& channel = SoundState::Channel(ch);
            SoundPort::Port* port = channel.port();
            if (port == seen_[ch].port) continue;
            seen_[ch].port = port;
            // A new port gets its volume and pan lines even if they equal those of the port before
            // it. This is why ports() has to run before levels(). A port that went away is noted
            // but writes no line.
            seen_[ch].has_levels = false;
            if (port) describe(ch, channel, *port);
        }
    }

    void levels(uint32_t t) {
        for (int ch = 0; ch < SoundState::kChannels; ++ch) {
            SoundPort::Port* port = SoundState::Channel(ch).port();
            // Skipping leaves has_levels as it is, so the first levels of a port are written once
            // its buffer has a size.
            if (!port || port->buffer.size() == 0) continue;
            Seen& seen = seen_[ch];
            const int volume = port->buffer.volume();
            const int pan = port->buffer.pan();
            if (!seen.has_levels || volume != seen.volume)
                add(string_format("volume ch=%d t=%u cb=%d", ch, t, volume));
            if (!seen.has_levels || pan != seen.pan)
                add(string_format("pan ch=%d t=%u cb=%d", ch, t, pan));
            seen.has_levels = true;
            seen.volume = volume;
            seen.pan = pan;
        }
    }

    void playing(uint32_t t) {
        for (int ch = 0; ch < SoundState::kChannels; ++ch) {
            const int now = SoundState::Channel(ch).IsPlaying() ? 1 : 0;
            // Seen starts at 0, so a channel has no line until it first plays.
            if (now == seen_[ch].playing) continue;
            seen_[ch].playing = now;
            add(string_format("playing ch=%d t=%u value=%d", ch, t, now));
        }
    }

    void error(uint32_t t, const char* text) { add(string_format("error t=%u text=%s", t, text)); }

private:
    void describe(int ch, const SoundState& channel, SoundPort::Port& port) {
        const int channels = channel.Channels();
        const int64_t bytes = channel.Bytes();
        // Counts frames of 16-bit samples: 176400 bytes in 2 channels are 44100. The test guards
        // the division when the channel count is 0.
        const int64_t samples = channels ? bytes / (int64_t(channels) * 2) : 0;
        int64_t loop_start = 0;
        int64_t loop_end = 0;
        // The cast gives null for other decoders and for no decoder, which then report a loop
        // start of 0 and "none" as the end, as does an OGG whose loop end is 0.
        if (auto* ogg = dynamic_cast<SoundOGG*>(channel.decoder())) {
            loop_start = ogg->LoopStart();
            loop_end = ogg->LoopEnd();
        }
        const std::string end = loop_end ? std::to_string(loop_end) : "none";
        add(string_format(
            "port ch=%d kind=%s channels=%d rate=%u samples=%lld bytes=%lld loopstart=%lld "
            "loopend=%s",
            ch, dynamic_cast<StreamPort*>(&port) ? "streamed" : "static", channels, channel.Rate(),
            (long long)samples, (long long)bytes, (long long)loop_start, end.c_str()));
    }

    void add(std::string line) { lines_.push_back(std::move(line)); }

    std::vector<std::string>& lines_;
    std::array<Seen, SoundState::kChannels> seen_{};
};

// Rounds down from time 0, not per step, so no error builds up: 9 ms is 396 frames and 10 ms is
// 441, so the tenth step mixes 45 where the first mixes 44. The product needs 64 bits.
uint64_t frames_by(uint32_t t) { return uint64_t(t) * kRate / 1000; }

}  // namespace

Result render(const Options& options) {
    Result result;
    std::atomic<uint32_t> now{0};
    platform::set_tick_source([&now] { return now.load(); });
    platform::set_default_audio_kind(options.device);
    set_sound_thread_manual(true);
    init_sound_commands();
    init_sound_system();
    XSound sound;
    try {
        sound.Init(nullptr);
    } catch (const std::exception&) {
        // Logged by its raiser; the game window goes on without sound the same way.
    }
    platform::SoundDevice& device = platform::SoundDevice::Get();
    device.SetCapture(true);
    // The returned samples are dropped; the result is taken after the loop.
    device.TakeCapture();
    test::FakeSoundHost host(options.data);
    Reporter reporter(result.report);

    std::mt19937 random(options.seed);
    // Draws from 0 to jitter_ms, both included. A seed repeats its ticks with the same standard
    // library, but the distribution's algorithm is not fixed by the standard and may differ in
    // another.
    auto jitter = [&] {
        return options.jitter_ms
                   ? uint32_t(std::uniform_int_distribution<uint32_t>(0, options.jitter_ms)(random))
                   : 0;
    };
    uint64_t tick_index = 0;
    uint64_t next_tick = 0;
    uint64_t mixed = 0;
    size_t next_command = 0;
    std::vector<Command> commands = options.commands;
    // Stable, so commands given for the same millisecond run in command-line order. The command
    // loop needs the sorting, as it only ever looks at the next one.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.at_ms < b.at_ms; });
    for (uint32_t t = 0; t <= options.length_ms; ++t) {
        const uint64_t due = frames_by(t);
        // Mixing comes before the clock moves and before the commands, so the frames up to t are
        // made with the state left by earlier steps and still see the previous time. A command at
        // 10 ms cannot alter the first 441 frames.
        if (due > mixed) device.Advance(uint32_t(due - mixed));
        mixed = due;
        now = t;
        // The last pass only mixes, to complete the length. Commands at or after length_ms
        // therefore never run.
        if (t == options.length_ms) break;
        for (; next_command < commands.size() && commands[next_command].at_ms == t;
             ++next_command) {
            try {
                run_command(commands[next_command].words);
            } catch (const std::exception& error) {
                reporter.error(t, error.what());
            }
            // Done after a failed command too, since it may have changed a channel before it
            // threw. Changes in playing are looked at only on ticks.
            reporter.ports();
            reporter.levels(t);
        }
        while (next_tick == t) {
            SoundThread::Tick();
            reporter.ports();
            reporter.levels(t);
            reporter.playing(t);
            ++tick_index;
            // Counts from the tick's place on the grid, so lateness does not add up: with 250 ms
            // and a jitter of 40, tick 2 falls within 500 to 540 whatever tick 1 did.
            next_tick = tick_index * options.tick_ms + jitter();
            // A jitter longer than the interval can place a tick in the past. With interval 10,
            // tick 1 may run at 55 and tick 2 be drawn for 23; it then runs at 55 too. Without
            // this, next_tick would never equal t again and the ticks would stop.
            if (next_tick < t) next_tick = t;
        }
    }
    result.samples = device.TakeCapture();
    // Two samples per frame. A shorter capture is filled with silence and a longer one cut, so the
    // length is exact.
    result.samples.resize(size_t(frames_by(options.length_ms)) * 2, 0);

    SoundState::StopAll();
    SoundPort::Shutdown();
    exit_sound_system();
    exit_sound_commands();
    device.SetCapture(false);
    sound.Term();
    set_sound_thread_manual(false);
    // The tick source refers to the local `now`, so it has to be removed before this function
    // returns.
    platform::set_tick_source(nullptr);
    return result;
}

// The byte count must fit 32 bits, which the caller has to ensure. The samples are copied as they
// lie in memory, so the little-endian order of WAV data relies on a little-endian host.
std::string wav_bytes(const std::vector<int16_t>& samples) {
    const uint32_t data = uint32_t(samples.size() * 2);
    std::string out = platform::wav_header(data);
    const size_t header = out.size();
    out.resize(header + data);
    std::memcpy(out.data() + header, samples.data(), data);
    return out;
}

}  // namespace sound_render
