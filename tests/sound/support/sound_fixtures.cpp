/*
 * Turns a fixture name into an Ogg file by running sox, oggenc and vorbiscomment through the
 * shell, and keeps the results in one temporary folder for the whole process. ogg_fixture drives
 * the rest: a file already on disk is returned as it is, otherwise a recipe is encoded to a plain
 * file and then tagged or renamed to its final name. Two names bypass the recipes, one plain text
 * and one made from another fixture by rewriting its last page. A tool that fails raises an
 * exception.
 */
#include "tests/sound/support/sound_fixtures.h"

#include <ogg/ogg.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "tests/support/temp_dir.h"

namespace test {

namespace {

TempDir& folder() {
    static TempDir dir;
    return dir;
}

// Single quotes keep spaces and shell characters in the path literal, so the path itself must hold
// no single quote.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

struct Recipe {
    int rate;
    int channels;
    const char* length;  // sox "Ns" sample count, or empty for no samples
    const char* tone;
    std::vector<std::string> comments;
};

const std::vector<std::string> kSeamTags = {"LoopStart=44100", "LoopEnd=264600"};

// t1 to t4 sit at or one frame under 2 MiB of 16-bit PCM: 524,288 stereo or 1,048,576 mono frames
// are 2,097,152 bytes. In short, LoopStart equals the length of 44,100 frames and LoopEnd lies
// beyond it.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> table = {
        {"seam", {44100, 2, "882000s", "sine 300-900", kSeamTags}},
        {"mono", {44100, 1, "1102500s", "sine 300-900", kSeamTags}},
        {"ls", {44100, 2, "882000s", "sine 300-900", {"LoopStart=44100"}}},
        {"s20", {44100, 2, "882000s", "sine 300-900", {}}},
        {"short", {44100, 2, "44100s", "sine 300-900", kSeamTags}},
        {"t1", {44100, 2, "524287s", "sine 300-900", {}}},
        {"t2", {44100, 2, "524288s", "sine 300-900", {}}},
        {"t3", {44100, 1, "1048575s", "sine 300-900", {}}},
        {"t4", {44100, 1, "1048576s", "sine 300-900", {}}},
        {"hi", {96000, 2, "96000s", "sine 1000", {}}},
        {"c3", {44100, 3, "44100s", "sine 300-900", {}}},
        {"empty", {44100, 2, "", "", {}}},
    };
    return table;
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void encode(const Recipe& recipe, const std::filesystem::path& ogg) {
    const std::filesystem::path wav = ogg.string() + ".wav";
    std::string effects = std::string("synth ") + recipe.length + " " + recipe.tone + " gain -6";
    // An empty length replaces the whole effect chain, and trim then keeps zero samples.
    if (!*recipe.length) effects = "trim 0 0s";
    // -D turns dithering off, so the samples do not vary between runs.
    run_tool("sox -D -r " + std::to_string(recipe.rate) + " -c " + std::to_string(recipe.channels) +
             " -n -b 16 " + quoted(wav) + " " + effects);
    run_tool("oggenc -Q -s 1 -o " + quoted(ogg) + " " + quoted(wav));
    std::filesystem::remove(wav);
}

void tag(const std::filesystem::path& in, const std::filesystem::path& out,
         const std::vector<std::string>& comments) {
    std::string command = "vorbiscomment -w";
    for (const std::string& comment : comments) command += " -t '" + comment + "'";
    run_tool(command + " " + quoted(in) + " " + quoted(out));
}

// The last page's granule position doubled, its checksum made valid again: vorbisfile then
// believes in twice the samples the file decodes to.
void double_last_granule(const std::filesystem::path& path) {
    std::string bytes = read_file_bytes(path);
    size_t last = std::string::npos;
    // A page has a fixed 27-byte header ending in the segment count, then one size byte per
    // segment, then the body: segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294
    // bytes.
    for (size_t at = 0; at + 27 <= bytes.size();) {
        if (bytes.compare(at, 4, "OggS") != 0) throw std::runtime_error("not an Ogg page");
        const size_t segments = uint8_t(bytes[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += uint8_t(bytes[at + 27 + i]);
        last = at;
        at += 27 + segments + body;
    }
    unsigned char* page = reinterpret_cast<unsigned char*>(&bytes[last]);
    uint64_t granule = 0;
    // The field is little-endian and is read byte by byte, so host byte order does not matter.
    // With 882,000 samples in s20 the doubled value is 1,764,000, which puts lie's LoopStart of
    // 1,000,000 past the real end but inside the claimed one.
    for (int i = 0; i < 8; ++i) granule |= uint64_t(page[6 + i]) << (8 * i);
    granule *= 2;
    for (int i = 0; i < 8; ++i) page[6 + i] = uint8_t(granule >> (8 * i));
    const size_t segments = page[26];
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += page[27 + i];
    ogg_page view;
    view.header = page;
    view.header_len = long(27 + segments);
    view.body = page + 27 + segments;
    view.body_len = long(body);
    // libogg writes the checksum into the header in place, so this must follow the granule change
    // and precede the write.
    ogg_page_checksum_set(&view);
    write_bytes(path, bytes);
}

}  // namespace

void run_tool(const std::string& command) {
    const std::string silenced = command + " >/dev/null 2>&1";
    if (std::system(silenced.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<int16_t> to_samples(const std::string& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// A subfolder of its own keeps the fixture files out of the data folder until place copies them
// in.
const std::filesystem::path& sound_data_folder() {
    static const std::filesystem::path data = [] {
        std::filesystem::path path = folder().path() / "data";
        std::filesystem::create_directories(path);
        return path;
    }();
    return data;
}

std::filesystem::path ogg_fixture(const std::string& name) {
    const std::filesystem::path ogg = folder().path() / (name + ".ogg");
    if (std::filesystem::exists(ogg)) return ogg;
    if (name == "junk") {
        write_bytes(ogg, "not an ogg file");
    } else if (name == "lie") {
        tag(ogg_fixture("s20"), ogg, {"LoopStart=1000000"});
        double_last_granule(ogg);
    } else {
        // An unknown name throws std::out_of_range.
        const Recipe& recipe = recipes().at(name);
        // Encoding goes to a separate name, so a failed encode leaves nothing that the existence
        // check would take for the finished fixture.
        const std::filesystem::path plain = folder().path() / (name + ".plain.ogg");
        encode(recipe, plain);
        if (recipe.comments.empty())
            std::filesystem::rename(plain, ogg);
        else
            tag(plain, ogg, recipe.comments);
    }
    return ogg;
}

std::string ogg_bytes(const std::string& name) { return read_file_bytes(ogg_fixture(name)); }

// Each call makes a new numbered file, even for comments used before.
std::filesystem::path tagged_fixture(const std::vector<std::string>& comments) {
    static int serial = 0;
    const std::filesystem::path ogg =
        folder().path() / ("tagged" + std::to_string(++serial) + ".ogg");
    tag(ogg_fixture("s20"), ogg, comments);
    return ogg;
}

// The decode is kept beside the Ogg file and reused, so that file must not change after its first
// decode.
std::string reference_pcm(const std::filesystem::path& ogg) {
    const std::filesystem::path raw = ogg.string() + ".raw";
    if (!std::filesystem::exists(raw))
        run_tool("oggdec -Q -R -o " + quoted(raw) + " " + quoted(ogg));
    return read_file_bytes(raw);
}

void place(const std::filesystem::path& ogg, const std::string& folder, const std::string& file) {
    const std::filesystem::path target = sound_data_folder() / folder / file;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(ogg, target, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace test
