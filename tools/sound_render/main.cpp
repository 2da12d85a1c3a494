// sound-render [--data DIR] [--seconds S] [--tick-ms N] [--tick-jitter J --seed K]
//              [--device null-manual|none] [--report] --at MS "WORDS" ... OUT.wav
// Plays sound commands on simulated time and writes what the mixer made.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/audio/wav_header.h"
#include "tools/report_failures.h"
#include "tools/sound_render/render.h"

namespace {

const char kUsage[] =
    "usage: sound-render [--data DIR] [--seconds S] [--tick-ms N] [--tick-jitter J --seed K]\n"
    "                    [--device null-manual|none] [--report] --at MS \"WORDS\" ... OUT.wav\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Takes a whole decimal string. The test of *text is needed because strtoul leaves end at the
// terminator of an empty string, which would otherwise pass as 0; *end refuses trailing characters
// such as the "ms" in "250ms".
bool number(const char* text, uint32_t& out) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (!*text || *end || value > 0xFFFFFFFFul) return false;
    out = uint32_t(value);
    return true;
}

// Returns the exit code: 0 when done or when help is asked for, 2 for a command line that cannot
// be used, 1 when the output cannot be written. Nothing is rendered until the whole line has been
// read and checked.
int run(int argc, char** argv) {
    sound_render::Options options;
    bool report = false;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--report") {
            report = true;
        } else if (arg == "--data" && has_value) {
            options.data = argv[++i];
        } else if (arg == "--seconds" && has_value) {
            char* end = nullptr;
            const double seconds = std::strtod(argv[++i], &end);
            if (*end || seconds < 0 || seconds > 4000000) return usage();
            // The limit of 4000000 seconds keeps the result, at most 4000000000, within 32 bits.
            // Adding 0.5 rounds to the nearest millisecond: 1.5 gives 1500.
            options.length_ms = uint32_t(seconds * 1000 + 0.5);
        } else if (arg == "--tick-ms" && has_value) {
            // Zero is refused because render() would then find its next tick due at the same
            // millisecond for ever and never leave its tick loop.
            if (!number(argv[++i], options.tick_ms) || options.tick_ms == 0) return usage();
        } else if (arg == "--tick-jitter" && has_value) {
            if (!number(argv[++i], options.jitter_ms)) return usage();
        } else if (arg == "--seed" && has_value) {
            if (!number(argv[++i], options.seed)) return usage();
        } else if (arg == "--device" && has_value) {
            const std::string device = argv[++i];
            if (device == "null-manual")
                options.device = platform::AudioKind::null_manual;
            else if (device == "none")
                options.device = platform::AudioKind::none;
            else
                return usage();
        } else if (arg == "--at" && i + 2 < argc) {
            // The option takes two arguments, so the branch asks for i + 2. The commands may come
            // in any time order, since render() sorts them.
            sound_render::Command command;
            if (!number(argv[++i], command.at_ms)) return usage();
            command.words = argv[++i];
            options.commands.push_back(command);
        } else if (arg.rfind("--", 0) != 0 && out.empty()) {
            // The first word without a leading "--" is the output. A second such word ends in
            // usage(), and so does an option whose value is missing, because it fails its own
            // branch and this one.
            out = arg;
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();
    // The header's sizes are 32 bits: a longer render would write a file that lies about its
    // length.
    if (uint64_t(options.length_ms) * platform::Mixer::kRate / 1000 * 4 >
        platform::kWavMaxDataBytes) {
        // Each frame takes 4 bytes, so at 44100 Hz 30000 ms need 1323000 frames or 5292000 bytes.
        // The product is formed in 64 bits because in 32 it would wrap after about 97 seconds.
        std::fprintf(stderr, "sound-render: %u ms do not fit in a WAV file\n", options.length_ms);
        return 2;
    }
    const sound_render::Result result = sound_render::render(options);
    // render() collects the report either way; the flag only decides whether it is printed. It
    // goes out before the file is opened, so a failed write does not lose it.
    if (report)
        for (const std::string& line : result.report) std::cout << line << '\n';
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    const std::string bytes = sound_render::wav_bytes(result.samples);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "sound-render: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return report_failures("sound-render", [&] { return run(argc, argv); });
}
