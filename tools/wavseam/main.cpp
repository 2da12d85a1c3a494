// wavseam CAPTURE.wav REFERENCE.raw LOOP_START LOOP_END [--seconds N]
// Finds the first second of the reference (raw PCM16 stereo at 44.1 kHz, as `oggdec -R`
// writes it) in the capture, then checks N seconds (default 15) of the capture against the
// reference up to LOOP_END followed by its loop, byte for byte. Exit 0 when they match, 1 when
// not, 2 for a wrong command line or file.
#include <charconv>
#include <cstdio>
#include <string>

#include "tools/file_bytes.h"
#include "tools/report_failures.h"
#include "tools/wavseam/seam_check.h"

namespace {

constexpr const char* usage_text =
    "usage: wavseam CAPTURE.wav REFERENCE.raw LOOP_START LOOP_END [--seconds N]\n";
constexpr int64_t rate = 44100;
constexpr int misused = 2;

bool parse_count(const std::string& text, int64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

int run(int argc, char** argv) {
    std::vector<std::string> words;
    int64_t seconds = 15;
    bool seconds_read = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds_read = parse_count(argv[++i], seconds) && seconds_read;
        } else {
            words.push_back(arg);
        }
    }
    int64_t loop_start = 0, loop_end = 0;
    if (!seconds_read || words.size() != 4 || !parse_count(words[2], loop_start) ||
        !parse_count(words[3], loop_end)) {
        std::fputs(usage_text, stderr);
        return misused;
    }
    std::string wav, reference, reason;
    if (!tools::read_whole_file_or_say("wavseam", words[0], wav) ||
        !tools::read_whole_file_or_say("wavseam", words[1], reference))
        return misused;
    std::string_view capture;
    if (!wavseam::wav_pcm(wav, capture, reason)) {
        std::fprintf(stderr, "wavseam: %s: %s\n", words[0].c_str(), reason.c_str());
        return misused;
    }
    const wavseam::seam_result result =
        wavseam::check_seam(capture, reference, loop_start, loop_end, rate, seconds * rate);
    std::fprintf(result.ok ? stdout : stderr, "wavseam: %s\n", result.message.c_str());
    return result.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return report_failures("wavseam", [&] { return run(argc, argv); });
}
