/*
 * Makes Ogg Vorbis inputs by running sox, oggenc and vorbiscomment through the shell, then keeps
 * the encoded bytes in memory for the rest of the process. Each accessor builds its input on the
 * first call and returns the same object afterwards, so the encoding cost falls on that first
 * caller. Scratch files share one temporary directory, and a command that fails throws.
 */
#include "bench/sound/bench_inputs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace bench_sound {

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ruvima-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so the pattern must be a writable
        // string.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        return std::filesystem::path(pattern);
    }();
    return path;
}

void run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Input make(const std::string& name, const std::string& sox_format, const std::string& effects) {
    const std::filesystem::path wav = folder() / (name + ".wav");
    const std::filesystem::path ogg = folder() / (name + ".ogg");
    // -R repeats sox's random noise, -D turns dither off and oggenc's -s 1 fixes the stream
    // serial, so runs with the same tools compare like inputs.
    run("sox -D -R " + sox_format + " -n -b 16 '" + wav.string() + "' " + effects);
    run("oggenc -Q -s 1 -o '" + ogg.string() + "' '" + wav.string() + "'");
    Input input{name, read(ogg)};
    std::filesystem::remove(wav);
    std::filesystem::remove(ogg);
    return input;
}

// Noise under a sweeping tone: a file that is neither silent nor trivially predictable.
const char* const kNoiseAndTone = "synth 60 sine 200-2000 synth 60 whitenoise mix gain -9";

}  // namespace

const Input& stereo44() {
    static const Input input = make("stereo44", "-r 44100 -c 2", kNoiseAndTone);
    return input;
}

const Input& mono22() {
    static const Input input = make("mono22", "-r 22050 -c 1", kNoiseAndTone);
    return input;
}

const Input& stereo48() {
    static const Input input = make("stereo48", "-r 48000 -c 2", kNoiseAndTone);
    return input;
}

const Input& t1() {
    // The s suffix counts samples, not seconds: 524287 frames of 4 bytes decode to 2,097,148
    // bytes.
    static const Input input = make("t1", "-r 44100 -c 2", "synth 524287s sine 300-900 gain -6");
    return input;
}

const Input& looped(int loop_start, int loop_end) {
    // Map nodes stay put, so references returned earlier survive later insertions.
    static std::map<std::pair<int, int>, Input> made;
    auto found = made.find({loop_start, loop_end});
    if (found != made.end()) return found->second;
    const std::filesystem::path in = folder() / "plain.ogg";
    const std::filesystem::path out = folder() / "looped.ogg";
    {
        // The inner block closes and flushes the file before vorbiscomment reads it.
        std::ofstream file(in, std::ios::binary);
        file.write(stereo44().ogg.data(), std::streamsize(stereo44().ogg.size()));
    }
    run("vorbiscomment -w -t LoopStart=" + std::to_string(loop_start) + " -t LoopEnd=" +
        std::to_string(loop_end) + " '" + in.string() + "' '" + out.string() + "'");
    Input input{"looped", read(out)};
    return made.emplace(std::pair{loop_start, loop_end}, std::move(input)).first->second;
}

}  // namespace bench_sound
