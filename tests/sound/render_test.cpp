// Rendered output of sound commands on simulated time against the reference decoder: seams,
// one-shots, jittered ticks, mended loop points, levels, fades, formats and missing devices.
#include "tools/sound_render/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/sound/support/loop_point_cases.h"
#include "tests/sound/support/sound_fixtures.h"
#include "tests/support/log_capture.h"

namespace {

using sound_render::Options;
using sound_render::Result;
using test::ogg_fixture;
using test::reference_pcm;
using Samples = std::vector<int16_t>;

// Frames in one second of output at 44100 Hz. Multiply by the seconds rendered, then by 2 for
// interleaved samples or by 4 for bytes, so 30 seconds make 1,323,000 frames.
constexpr uint32_t kFrameMs = 44100;

// Sets the data folder, length and commands over whatever the caller passed, so `options` only
// matters for the rest: device, jitter and seed.
Result render(std::vector<sound_render::Command> commands, uint32_t seconds, Options options = {}) {
    options.data = test::sound_data_folder().string();
    options.length_ms = seconds * 1000;
    options.commands = std::move(commands);
    return sound_render::render(options);
}

// Places the fixture (or any Ogg file) in the folder of the command that plays it.
void place(const std::filesystem::path& ogg, const std::string& name) {
    // The name alone doesn't say which command will play it, so the file goes into all three
    // folders and a test can use it with "bgm" or "se" alike.
    for (const char* folder : {"sound/bgm", "sound/env", "sound/se"})
        test::place(ogg, folder, name + ".ogg");
}

// The data up to `end` once, then the region from `start` to `end` over and over, as stereo
// frames (a mono reference feeds both sides). `end` 0: the real end.
Samples looped(const std::string& ref, int channels, size_t start, size_t end, size_t frames) {
    // Needs a reference that isn't empty and a `start` below the end, because the walk only turns
    // back on reaching `end` exactly.
    const Samples pcm = test::to_samples(ref);
    const size_t total = pcm.size() / size_t(channels);
    if (end == 0) end = total;
    Samples out;
    out.reserve(frames * 2);
    size_t at = 0;
    while (out.size() < frames * 2) {
        // With one channel `side % channels` is 0 for both sides, which doubles the mono sample;
        // with two it is the side itself.
        for (int side = 0; side < 2; ++side)
            out.push_back(pcm[at * size_t(channels) + size_t(side % channels)]);
        // `end` is exclusive. With 44100 and 264600, frame 264599 is followed directly by frame
        // 44100, and each later pass lasts 220,500 frames, or 5 seconds.
        if (++at == end) at = start;
    }
    return out;
}

// Keeps the report's own order, which lets tests compare whole sequences and lets `field` take the
// earliest match.
std::vector<std::string> lines_with(const Result& result, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : result.report)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// The value of `key=` in the first line that starts with `prefix`.
std::string field(const Result& result, const std::string& prefix, const std::string& key) {
    // Lines that match the prefix but lack the key are passed over. "(none)" therefore means
    // either no such line or no such key, and tests use it to assert that something was not
    // reported.
    for (const std::string& line : lines_with(result, prefix)) {
        // The leading space keeps a short key from matching the tail of a longer one, as "t" would
        // in "loopstart=". The 2 added below skips that space and the equals sign.
        const size_t at = line.find(" " + key + "=");
        if (at == std::string::npos) continue;
        const size_t from = at + key.size() + 2;
        // Error messages contain spaces themselves, so "text" runs to the end of the line; other
        // values stop at the next space.
        const size_t to = key == "text" ? line.size() : line.find(' ', from);
        return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    return "(none)";
}

bool all_zero(Samples::const_iterator from, Samples::const_iterator to) {
    return std::all_of(from, to, [](int16_t s) { return s == 0; });
}

// Every sample of one side within 1 of the reference scaled by 10^(cb/2000).
bool scaled_side(const Samples& out, size_t from_frame, const Samples& ref, size_t ref_frame,
                 int side, int cb) {
    // The comparison stops at the shorter of the two buffers and allows 1 for rounding. At -602
    // the gain is about 0.5, so a reference sample of 1000 must come out between 999 and 1001.
    const double gain = std::pow(10.0, cb / 2000.0);
    for (size_t i = 0; from_frame + i < out.size() / 2 && ref_frame + i < ref.size() / 2; ++i) {
        const double want = ref[(ref_frame + i) * 2 + size_t(side)] * gain;
        if (std::fabs(out[(from_frame + i) * 2 + size_t(side)] - want) > 1.0) return false;
    }
    return true;
}

// One side equal to the reference's to the bit.
bool exact_side(const Samples& out, const Samples& ref, int side) {
    // The reference sets the length: `out` must be at least as long, and anything after the
    // reference's end goes unchecked.
    for (size_t i = 0; i < ref.size() / 2; ++i)
        if (out[i * 2 + size_t(side)] != ref[i * 2 + size_t(side)]) return false;
    return true;
}

class SoundRender : public testing::Test {
protected:
    test::LogCapture log;
};

TEST_F(SoundRender, SeamsRepeatTheLoopRegionWithoutAGap) {
    struct Case {
        const char* fixture;
        int channels;
        size_t start;
        size_t end;
    };
    // The numbers are the loop points expected from each fixture, in frames. For the first two, 30
    // seconds cross the seam at 6, 11, 16, 21 and 26 seconds; the 0 for "ls" loops at the real end
    // of its data.
    const Case cases[] = {
        {"seam", 2, 44100, 264600}, {"mono", 1, 44100, 264600}, {"ls", 2, 44100, 0}};
    for (const Case& c : cases) {
        place(ogg_fixture(c.fixture), c.fixture);
        const Result result = render({{0, std::string("bgm ") + c.fixture + " 100"}}, 30);
        const Samples expected = looped(reference_pcm(ogg_fixture(c.fixture)), c.channels, c.start,
                                        c.end, 30 * kFrameMs);
        EXPECT_TRUE(result.samples == expected) << c.fixture;
        EXPECT_EQ(field(result, "port ch=0", "kind"), "streamed") << c.fixture;
    }
}

TEST_F(SoundRender, TheToolWritesTheSameSamplesAfterACanonicalHeader) {
    place(ogg_fixture("seam"), "seam");
    const std::filesystem::path out = test::sound_data_folder() / "o.wav";
    // The play command has spaces in it and must reach the tool as one argument, hence the single
    // quotes, which also cover the paths.
    test::run_tool(std::string(RUVIMA_SOUND_RENDER) + " --data '" +
                   test::sound_data_folder().string() + "' --seconds 30 --at 0 'bgm seam 100' '" +
                   out.string() + "'");
    const std::string wav = test::read_file_bytes(out);
    // A 44-byte header, then 4 bytes for each stereo frame. This is an ASSERT because the `substr`
    // calls below need those bytes to exist.
    ASSERT_EQ(wav.size(), 44u + 30 * kFrameMs * 4);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
    const Samples expected =
        looped(reference_pcm(ogg_fixture("seam")), 2, 44100, 264600, 30 * kFrameMs);
    EXPECT_TRUE(test::to_samples(wav.substr(44)) == expected);
}

// 24347 s of stereo 16-bit samples are the most a WAV header's 32-bit sizes describe.
TEST_F(SoundRender, TheToolRefusesALengthNoWavFileCanHold) {
    const std::filesystem::path out = test::sound_data_folder() / "long.wav";
    const std::string tool = std::string(RUVIMA_SOUND_RENDER) + " --data '" +
                             test::sound_data_folder().string() + "' --seconds ";
    // 24348 seconds take 4,294,987,200 bytes, just past the 32-bit limit of 4,294,967,295, while
    // 24347 take 4,294,810,800. The refusal must also leave no output file behind.
    EXPECT_NE(std::system((tool + "24348 '" + out.string() + "' 2>/dev/null").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    // Fractions of a second are accepted: half a second is 22,050 frames, so the file has 88,244
    // bytes with its header.
    test::run_tool(tool + "0.5 '" + out.string() + "'");
    EXPECT_EQ(test::read_file_bytes(out).size(), 44u + kFrameMs / 2 * 4);
}

TEST_F(SoundRender, AShortLoopingSoundRepeatsWhole) {
    place(ogg_fixture("short"), "short");
    const Result result = render({{0, "bgm short 100"}}, 5);
    EXPECT_EQ(field(result, "port ch=0", "kind"), "static");
    // Start 0 and end 0 make `looped` repeat the entire reference, which is what a static sound
    // without loop points must do.
    EXPECT_TRUE(result.samples ==
                looped(reference_pcm(ogg_fixture("short")), 2, 0, 0, 5 * kFrameMs));
}

TEST_F(SoundRender, AStreamedOneShotEndsAtTheFirstTickAfterItsEndHalf) {
    place(ogg_fixture("s20"), "s20");
    const Samples ref = test::to_samples(reference_pcm(ogg_fixture("s20")));
    const Result plain = render({{0, "se s20"}}, 23);
    // Stops the test on a wrong length, since `std::equal` and the iterator arithmetic below would
    // otherwise run past the end of the samples.
    ASSERT_EQ(plain.samples.size(), 23u * kFrameMs * 2);
    EXPECT_TRUE(std::equal(ref.begin(), ref.end(), plain.samples.begin()));
    EXPECT_TRUE(all_zero(plain.samples.begin() + long(ref.size()), plain.samples.end()));
    EXPECT_EQ(
        lines_with(plain, "playing ch=2"),
        (std::vector<std::string>{"playing ch=2 t=0 value=1", "playing ch=2 t=21000 value=0"}));
    // Jittered ticks change when things happen, never what is heard.
    for (uint32_t seed : {1u, 2u}) {
        Options jittered;
        jittered.jitter_ms = 250;
        jittered.seed = seed;
        const Result result = render({{0, "se s20"}}, 23, jittered);
        EXPECT_TRUE(result.samples == plain.samples) << seed;
        // The prefix "t=2" skips the line for the start at t=0 and finds the stop, which comes at
        // some time in the twenty thousands. The exact tick depends on the jitter, so a range is
        // checked instead of 21000.
        const std::string stop = field(result, "playing ch=2 t=2", "t");
        const int t = std::atoi(stop.c_str());
        EXPECT_GT(t, 20805) << seed;
        EXPECT_LE(t, 21305) << seed;
        place(ogg_fixture("seam"), "seam");
        EXPECT_TRUE(render({{0, "bgm seam 100"}}, 30, jittered).samples ==
                    render({{0, "bgm seam 100"}}, 30).samples)
            << seed;
    }
}

TEST_F(SoundRender, DegenerateLoopCommentsPlayWithTheirMendedPoints) {
    // The rows differ only in their comments, so one decoded reference serves them all. Its
    // 882,000 frames are 20 seconds; rendering 30 takes every row past its loop end at least once.
    const std::string ref = reference_pcm(ogg_fixture("s20"));
    for (const test::LoopPointCase& c : test::loop_point_cases()) {
        place(test::tagged_fixture(c.comments), "row");
        const Result result = render({{0, "bgm row 100"}}, 30);
        EXPECT_EQ(field(result, "port ch=0", "loopstart"), std::to_string(c.start))
            << c.comments[0];
        // An end of 0 in the table is reported as "none". For LoopStart=44100 with LoopEnd=45123
        // the region is one frame under 1024, so the end is dropped and the loop runs from 44100
        // to the real end.
        EXPECT_EQ(field(result, "port ch=0", "loopend"), c.end ? std::to_string(c.end) : "none")
            << c.comments[0];
        EXPECT_TRUE(result.samples == looped(ref, 2, size_t(c.start), size_t(c.end), 30 * kFrameMs))
            << c.comments[0];
    }
}

TEST_F(SoundRender, ALyingLengthPlaysItsDataThenStops) {
    place(ogg_fixture("lie"), "lie");
    const Samples ref = test::to_samples(reference_pcm(ogg_fixture("lie")));
    // A "bgm" normally loops, but here the start of 1000000 stays in the report and the data is
    // heard once, followed by silence. The two "playing" lines are the start and the stop.
    const Result result = render({{0, "bgm lie 100"}}, 30);
    EXPECT_EQ(field(result, "port ch=0", "loopstart"), "1000000");
    EXPECT_EQ(field(result, "port ch=0", "loopend"), "none");
    ASSERT_LT(ref.size(), result.samples.size());
    EXPECT_TRUE(std::equal(ref.begin(), ref.end(), result.samples.begin()));
    EXPECT_TRUE(all_zero(result.samples.begin() + long(ref.size()), result.samples.end()));
    EXPECT_EQ(lines_with(result, "playing ch=0").size(), 2u);
    EXPECT_EQ(field(result, "playing ch=0 t=", "value"), "1");
}

TEST_F(SoundRender, VolumeAndPanOfAOneShot) {
    place(ogg_fixture("short"), "short");
    const Samples ref = test::to_samples(reference_pcm(ogg_fixture("short")));
    {
        const Result result = render({{0, "se short 50"}}, 2);
        // Half volume is 2000 * log10(0.5) = -602.06, cut to -602.
        EXPECT_EQ(field(result, "volume ch=2", "cb"), "-602");
        EXPECT_TRUE(scaled_side(result.samples, 0, ref, 0, 0, -602));
        EXPECT_TRUE(scaled_side(result.samples, 0, ref, 0, 1, -602));
    }
    {
        const Result result = render({{0, "se short pan -100"}}, 2);
        // Panning fully left leaves the left side untouched to the bit and turns the right side
        // down by 10000, which must come out as pure zeros. A positive pan, as in the next block,
        // lowers the left side instead.
        EXPECT_EQ(field(result, "pan ch=2", "cb"), "-10000");
        EXPECT_TRUE(exact_side(result.samples, ref, 0));
        EXPECT_TRUE(exact_side(result.samples, Samples(ref.size(), 0), 1));
    }
    {
        const Result result = render({{0, "se short pan 50"}}, 2);
        EXPECT_EQ(field(result, "pan ch=2", "cb"), "602");
        EXPECT_TRUE(scaled_side(result.samples, 0, ref, 0, 0, -602));
        EXPECT_TRUE(exact_side(result.samples, ref, 1));
    }
    {
        const Result result = render({{0, "se short"}}, 2);
        EXPECT_TRUE(std::equal(ref.begin(), ref.end(), result.samples.begin()));
    }
}

TEST_F(SoundRender, ASecondPlayStartsAtItsOwnLevelsAtOnce) {
    place(ogg_fixture("short"), "short");
    const Samples ref = test::to_samples(reference_pcm(ogg_fixture("short")));
    const Result result = render({{0, "se short"}, {1100, "se short 30 pan -100"}}, 3);
    // 1100 ms at 44.1 frames per ms. The comparison begins on the very first frame of the second
    // play, so a level that slid over from the first play's would fail. Volume 30 gives 2000 *
    // log10(0.3), cut to -1045.
    const size_t from = 48510;
    EXPECT_TRUE(scaled_side(result.samples, from, ref, 0, 0, -1045));
    Samples right;
    for (size_t i = from; i < from + ref.size() / 2; ++i)
        right.push_back(result.samples[i * 2 + 1]);
    EXPECT_TRUE(all_zero(right.begin(), right.end()));
}

TEST_F(SoundRender, AFadeInStepsWithTheTick) {
    // One step per 250 ms tick, up to volume 50 after 4 seconds. The volume is cut to a whole
    // number before conversion: at 250 ms, 50 * 250 / 4000 = 3.125 becomes 3, which gives -3045.
    const std::vector<std::string> steps = {
        "volume ch=0 t=0 cb=-10000",   "volume ch=0 t=250 cb=-3045",  "volume ch=0 t=500 cb=-2443",
        "volume ch=0 t=750 cb=-2091",  "volume ch=0 t=1000 cb=-1841", "volume ch=0 t=1250 cb=-1647",
        "volume ch=0 t=1500 cb=-1489", "volume ch=0 t=1750 cb=-1355", "volume ch=0 t=2000 cb=-1204",
        "volume ch=0 t=2250 cb=-1105", "volume ch=0 t=2500 cb=-1017", "volume ch=0 t=2750 cb=-937",
        "volume ch=0 t=3000 cb=-863",  "volume ch=0 t=3250 cb=-795",  "volume ch=0 t=3500 cb=-733",
        "volume ch=0 t=3750 cb=-674",  "volume ch=0 t=4000 cb=-602"};
    for (const char* fixture : {"short", "seam"}) {
        place(ogg_fixture(fixture), fixture);
        const Result result = render({{0, std::string("bgm ") + fixture + " fade"}}, 6);
        // Compares the complete list, so a repeated step or a volume line after t=4000 fails too.
        // The fixtures cover a static and a streamed port.
        EXPECT_EQ(lines_with(result, "volume ch=0"), steps) << fixture;
    }
}

TEST_F(SoundRender, FormatsAndBadFiles) {
    for (const char* fixture : {"t1", "t2", "t3", "t4", "hi", "c3", "junk", "empty"})
        place(ogg_fixture(fixture), fixture);
    struct Case {
        const char* fixture;
        const char* kind;
    };
    const Case kinds[] = {
        {"t1", "static"}, {"t2", "streamed"}, {"t3", "static"}, {"t4", "streamed"}};
    for (const Case& c : kinds)
        EXPECT_EQ(field(render({{0, std::string("se ") + c.fixture}}, 1), "port ch=2", "kind"),
                  c.kind)
            << c.fixture;
    {
        const Result result = render({{0, "se hi"}}, 2);
        EXPECT_EQ(field(result, "port ch=2", "rate"), "96000");
        // Finds the last frame that isn't silent. The 96000 Hz sound must still last one second at
        // the output rate; played without conversion it would run for more than two.
        size_t last = 0;
        for (size_t i = 0; i < result.samples.size() / 2; ++i)
            if (result.samples[i * 2] || result.samples[i * 2 + 1]) last = i;
        EXPECT_NEAR(double(last + 1), 44100.0, 1.0);
        for (int side = 0; side < 2; ++side) {
            int crossings = 0;
            for (size_t i = 1; i <= last; ++i)
                if ((result.samples[(i - 1) * 2 + size_t(side)] < 0) !=
                    (result.samples[i * 2 + size_t(side)] < 0))
                    ++crossings;
            // A tone crosses zero twice per cycle, so 2000 crossings in a second mean the 1000 Hz
            // pitch survived the rate conversion.
            EXPECT_NEAR(crossings, 2000, 4) << side;
        }
    }
    struct Bad {
        const char* words;
        const char* error;
    };
    // Unusable data reports an error, while an empty or a missing file gives none. In all four
    // cases nothing starts playing and the output is silent.
    const Bad bad[] = {{"se c3", "ogg: unsupported channel count 3"},
                       {"se junk", "runtime error: SoundOGG::Open[75]"},
                       {"se empty", "(none)"},
                       {"bgm missing", "(none)"}};
    for (const Bad& b : bad) {
        const Result result = render({{0, b.words}}, 1);
        EXPECT_EQ(field(result, "error", "text"), b.error) << b.words;
        EXPECT_TRUE(lines_with(result, "playing").empty()) << b.words;
        EXPECT_TRUE(all_zero(result.samples.begin(), result.samples.end())) << b.words;
    }
    // The empty file still gets a port, unlike the one with three channels, which fails before any
    // port is reported.
    EXPECT_EQ(field(render({{0, "se empty"}}, 1), "port ch=2", "kind"), "static");
    EXPECT_EQ(field(render({{0, "se c3"}}, 1), "port", "ch"), "(none)");
}

TEST_F(SoundRender, WithoutADeviceAStreamedPortFailsOnceAndTheTicksGoOn) {
    place(ogg_fixture("short"), "short");
    place(ogg_fixture("seam"), "seam");
    Options none;
    none.device = platform::AudioKind::none;
    EXPECT_EQ(field(render({{0, "se short"}}, 1, none), "error", "text"),
              "logical error: XSoundBuf::Create[47]");
    // The render above logged the same message; without this the count at the end would include
    // it.
    log.clear();
    const Result result = render({{0, "bgm seam 100"}, {5000, "se short"}}, 10, none);
    const std::vector<std::string> errors = lines_with(result, "error");
    ASSERT_EQ(errors.size(), 1u);
    // The streamed music adds no error to the report. The one at 5000 belongs to the later
    // command, which shows that time kept advancing after the stream had failed.
    EXPECT_EQ(errors[0], "error t=5000 text=logical error: XSoundBuf::Create[47]");
    const std::vector<std::string> lines = log.lines();
    const long create =
        std::count(lines.begin(), lines.end(), "logical error: XSoundBuf::Create[47]");
    // One message from the music and one from the one-shot. A stream that tried again on each tick
    // would log many more over 10 seconds.
    EXPECT_EQ(create, 2);
}

}  // namespace
