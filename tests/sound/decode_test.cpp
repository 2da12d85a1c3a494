// Decoding: how a Sound takes its source over, reads with and without loops against the
// reference decoder, the loop points in force after mending, and failures of the source.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/buffer_io.h"
#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "sound/sound.h"
#include "sound/sound_ogg.h"
#include "tests/sound/support/loop_point_cases.h"
#include "tests/sound/support/raising_stream.h"
#include "tests/sound/support/sound_fixtures.h"
#include "tests/support/log_capture.h"

namespace {

using test::ogg_bytes;
using test::ogg_fixture;
using test::reference_pcm;

// Reads `bytes` of the sound in pieces of `piece` bytes, as ports do.
std::string read_all(Sound& sound, size_t bytes, bool loop, unsigned piece = 0x40000,
                     bool* ended = nullptr) {
    // The filler 0x55 makes bytes that Read leaves untouched stand out from the zeros it writes
    // past the end.
    std::string out(bytes, '\x55');
    bool more = true;
    for (size_t at = 0; at < bytes; at += piece) {
        const unsigned size = unsigned(std::min<size_t>(piece, bytes - at));
        // Read stands left of the &&, so the remaining pieces are still read after one has
        // reported the end. A single false is enough to set `ended`.
        more = sound.Read(out.data() + at, size, loop) && more;
    }
    if (ended) *ended = !more;
    return out;
}

// A pack entry over the bytes, as OpenResource gives.
void load_entry(Sound& sound, const std::string& bytes, std::string& storage) {
    // The stream is made over the caller's string, which outlives this call; the pack_in itself is
    // gone on return, and the sound must manage without it.
    storage = bytes;
    pack_in entry;
    entry.target = smart_ptr<stream_in>(new memory_in(storage.data(), uint32_t(storage.size())));
    sound.Load(entry);
}

// The stereo-or-mono construction of a seam loop: the data up to LoopEnd once, then the
// region from LoopStart to LoopEnd over and over; `frame` bytes per sample.
std::string looped(const std::string& ref, size_t frame, size_t start, size_t end, size_t bytes) {
    // For "seam", with 4-byte frames and a loop from 44100 to 264600, this is 1,058,400 bytes once
    // and then 882,000 bytes per pass, cut to the wanted length. `end` must be greater than
    // `start`, or the string would never grow.
    std::string out = ref.substr(0, end * frame);
    while (out.size() < bytes) out += ref.substr(start * frame, (end - start) * frame);
    return out.substr(0, bytes);
}

using test::RaisingStream;

TEST(SoundLoad, TakesTheSourceOverByItsType) {
    const std::string bytes = ogg_bytes("short");
    const size_t pcm = reference_pcm(ogg_fixture("short")).size();
    struct Case {
        const char* source;
        size_t expected_size;
    };
    // A stream of another type is not an error: the sound stays empty, and Open raises nothing.
    const Case cases[] = {{"pack entry", pcm}, {"memory", pcm}, {"other", 0}};
    for (const Case& c : cases) {
        Sound sound;
        const std::string kind = c.source;
        if (kind == "pack entry") {
            // The entry's stream outlives the pack_in that opened it.
            std::string storage;
            load_entry(sound, bytes, storage);
            sound.Open();
        } else if (kind == "memory") {
            memory_in memory(bytes.data(), uint32_t(bytes.size()));
            sound.Load(memory);
            // Its own view: moving the caller's stream does not move the sound's.
            memory.seek(100);
            sound.Open();
        } else {
            buffer_io other;
            other.write(bytes.data(), uint32_t(bytes.size()));
            // Rewound, so that the sound stays empty because of the stream's type and not because
            // the stream stood at its end.
            other.seek(0);
            sound.Load(other);
            sound.Open();
        }
        EXPECT_EQ(size_t(sound.Size()), c.expected_size) << kind;
        EXPECT_EQ(sound.Channels(), c.expected_size ? 2 : 0) << kind;
    }
}

// A second Open must keep the existing decoder, since a new one would start again from the
// beginning. Comparing the pointers shows that it is the same object.
TEST(SoundLoad, OpenTwiceMakesOneDecoderAndResetEmpties) {
    std::string storage;
    Sound sound;
    load_entry(sound, ogg_bytes("short"), storage);
    sound.Open();
    SoundLoader* first = sound.decoder();
    ASSERT_NE(first, nullptr);
    sound.Open();
    EXPECT_EQ(sound.decoder(), first);
    EXPECT_EQ(sound.Rate(), 44100u);
    // Reset drops the source along with the decoder, so the Open that follows has nothing to work
    // on and Read reports the end at once.
    sound.Reset();
    EXPECT_EQ(sound.Size(), 0);
    EXPECT_EQ(sound.decoder(), nullptr);
    sound.Open();  // an empty source opens nothing and raises nothing
    EXPECT_EQ(sound.decoder(), nullptr);
    char buffer[8];
    EXPECT_FALSE(sound.Read(buffer, sizeof buffer, false));
}

// The same text must reach both the caller and the log. "junk" fails as the decoder opens it, "c3"
// because it has three channels; after either failure the sound holds no half-opened decoder.
TEST(SoundLoad, BadFilesRaiseTheirTextAndKeepNoDecoder) {
    struct Case {
        const char* fixture;
        const char* text;
    };
    const Case cases[] = {{"junk", "runtime error: SoundOGG::Open[75]"},
                          {"c3", "ogg: unsupported channel count 3"}};
    for (const Case& c : cases) {
        test::LogCapture log;
        std::string storage;
        Sound sound;
        load_entry(sound, ogg_bytes(c.fixture), storage);
        try {
            sound.Open();
            ADD_FAILURE() << c.fixture << " opened";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
        EXPECT_EQ(log.last(), c.text);
        EXPECT_EQ(sound.decoder(), nullptr) << c.fixture;
    }
}

TEST(SoundRead, FormatsOfTheFixtures) {
    struct Case {
        const char* fixture;
        int channels;
        uint32_t rate;
        int64_t bytes;
    };
    // Bytes are frames times channels times two, for 16-bit samples. "t1" comes to 2,097,148 bytes
    // and "t4" to exactly 2,097,152, so they lie on either side of 2 MiB, where ports change from
    // static to streamed. "empty" is a valid file with a format but no samples.
    const Case cases[] = {{"hi", 2, 96000, 96000 * 4},
                          {"mono", 1, 44100, 1102500 * 2},
                          {"t1", 2, 44100, 524287 * 4},
                          {"t4", 1, 44100, 1048576 * 2},
                          {"empty", 2, 44100, 0}};
    for (const Case& c : cases) {
        std::string storage;
        Sound sound;
        load_entry(sound, ogg_bytes(c.fixture), storage);
        sound.Open();
        EXPECT_EQ(sound.Channels(), c.channels) << c.fixture;
        EXPECT_EQ(sound.Rate(), c.rate) << c.fixture;
        EXPECT_EQ(sound.Bytes(), c.bytes) << c.fixture;
    }
}

TEST(SoundRead, PastTheEndZeroFillsAndReportsTheEnd) {
    const std::string ref = reference_pcm(ogg_fixture("short"));
    std::string storage;
    Sound sound;
    load_entry(sound, ogg_bytes("short"), storage);
    sound.Open();
    bool ended = false;
    // Asks for 1000 bytes more than there are. They must come back as zeros, not as the filler,
    // and the read that crosses the end must report it.
    const std::string first = read_all(sound, ref.size() + 1000, false, 0x10000, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(first.substr(0, ref.size()), ref);
    EXPECT_EQ(first.substr(ref.size()), std::string(1000, '\0'));
    // Reading on after the end stays harmless: the buffer is zeroed again and the end reported
    // again.
    std::string again(64, '\x55');
    EXPECT_FALSE(sound.Read(again.data(), 64, false));
    EXPECT_EQ(again, std::string(64, '\0'));
}

TEST(SoundRead, LoopingReadsRepeatTheLoopRegionExactly) {
    struct Case {
        const char* fixture;
        size_t frame;
        size_t start;
        size_t end;  // 0: to the real end
    };
    const Case cases[] = {{"seam", 4, 44100, 264600},
                          {"mono", 2, 44100, 264600},
                          {"ls", 4, 44100, 0},
                          {"s20", 4, 0, 0}};
    for (const Case& c : cases) {
        const std::string ref = reference_pcm(ogg_fixture(c.fixture));
        const size_t end = c.end ? c.end : ref.size() / c.frame;
        // Twice the sound plus 12,345 frames, so the read passes the loop's join and stops in the
        // middle of a pass. The piece size does not divide the loops evenly, which puts joins
        // inside a single Read.
        const size_t bytes = ref.size() * 2 + 12345 * c.frame;
        std::string storage;
        Sound sound;
        load_entry(sound, ogg_bytes(c.fixture), storage);
        sound.Open();
        // Starts as true, so the check below passes only if read_all has set it to false.
        bool ended = true;
        const std::string out = read_all(sound, bytes, true, 0x40000, &ended);
        EXPECT_FALSE(ended) << c.fixture;
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of samples on a
        // mismatch.
        EXPECT_TRUE(out == looped(ref, c.frame, c.start, end, bytes)) << c.fixture;
    }
}

TEST(SoundRead, LoopPointsInForceAfterMending) {
    for (const test::LoopPointCase& c : test::loop_point_cases()) {
        std::string storage;
        Sound sound;
        load_entry(sound, test::read_file_bytes(test::tagged_fixture(c.comments)), storage);
        sound.Open();
        // The loop points belong to the Ogg decoder and not to Sound, hence the cast. The ASSERT
        // stops the test before a null pointer is used.
        auto* ogg = dynamic_cast<SoundOGG*>(sound.decoder());
        ASSERT_NE(ogg, nullptr);
        EXPECT_EQ(ogg->LoopStart(), c.start) << c.comments[0];
        EXPECT_EQ(ogg->LoopEnd(), c.end) << c.comments[0];
    }
}

// The file claims 1,764,000 frames, or 7,056,000 bytes, while the reference holds what can really
// be decoded. A looping read must not trust that length and go round for ever.
TEST(SoundRead, ALengthThatLiesEndsALoopingRead) {
    test::LogCapture log;
    const std::filesystem::path lie = ogg_fixture("lie");
    const std::string ref = reference_pcm(lie);
    std::string storage;
    Sound sound;
    load_entry(sound, test::read_file_bytes(lie), storage);
    sound.Open();
    EXPECT_EQ(sound.Bytes(), int64_t(1764000) * 4);
    auto* ogg = dynamic_cast<SoundOGG*>(sound.decoder());
    EXPECT_EQ(ogg->LoopStart(), 1000000);
    // Read on until the decoder gives up, by its end or by a failed seek; never for ever.
    std::string out;
    bool ended = false;
    // Forty pieces of 262,144 bytes are 10,485,760, more than even the claimed length, so a
    // decoder that never gives up fails the test instead of hanging it.
    for (int piece = 0; piece < 40 && !ended; ++piece) {
        std::string half(0x40000, '\x55');
        try {
            ended = !sound.Read(half.data(), unsigned(half.size()), true);
        } catch (const std::runtime_error&) {
            ended = true;
        }
        // Also appended when Read has raised: the rest of that piece must be zeros too, or the
        // last check would find the filler.
        out += half;
    }
    EXPECT_TRUE(ended);
    ASSERT_GE(out.size(), ref.size());
    EXPECT_TRUE(out.substr(0, ref.size()) == ref);
    EXPECT_EQ(out.find_first_not_of('\0', ref.size()), std::string::npos);
}

TEST(SoundRead, AHoleInTheDataIsLoggedOnceAndDecodingGoesOn) {
    std::string bytes = ogg_bytes("s20");
    // Damage two pages' bodies: their checksums fail, and the decoder finds holes there.
    for (size_t at : {bytes.size() / 3, bytes.size() / 2}) bytes[at] = char(bytes[at] ^ 0x5A);
    test::LogCapture log;
    std::string storage;
    Sound sound;
    load_entry(sound, bytes, storage);
    sound.Open();
    bool ended = false;
    // The extra 0x40000 bytes make sure the end is reached. What the holes lose is not made up
    // for, so less than Size() may be decoded.
    const std::string out = read_all(sound, size_t(sound.Size()) + 0x40000, false, 0x40000, &ended);
    EXPECT_TRUE(ended);
    // The code -3 is OV_HOLE in vorbisfile. Two pages are damaged, but only one line may be
    // logged.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ov_read(-3)"}));
    EXPECT_GT(sound.Decoded(), uint64_t(sound.Size()) / 2);
}

// Both copies read through the same open file, so each decoder has to put the file back to its own
// place before it reads. Taking turns in pieces of 16,384 bytes would mix up the output if either
// relied on where the other had left the file.
TEST(SoundRead, TwoDecodersOnOneLooseFileKeepTheirOwnPositions) {
    const std::filesystem::path path = ogg_fixture("short");
    const std::string ref = reference_pcm(path);
    file_in file(path.string());
    Sound channel;
    channel.Load(file);
    Sound first(channel);
    Sound second(channel);
    first.Open();
    std::string a(ref.size(), '\0');
    std::string b(ref.size(), '\0');
    const size_t piece = 4096 * 4;
    size_t at_a = 0;
    size_t at_b = 0;
    for (int step = 0; at_a < ref.size() || at_b < ref.size(); ++step) {
        if (at_a < ref.size()) {
            const size_t size = std::min(piece, ref.size() - at_a);
            first.Read(a.data() + at_a, unsigned(size), false);
            at_a += size;
        }
        // The first sound has read four pieces by now, so this Open must find the headers although
        // the file stands further on.
        if (step == 3) second.Open();  // opened halfway through the other's decode
        if (step >= 3 && at_b < ref.size()) {
            const size_t size = std::min(piece, ref.size() - at_b);
            second.Read(b.data() + at_b, unsigned(size), false);
            at_b += size;
        }
    }
    EXPECT_TRUE(a == ref);
    EXPECT_TRUE(b == ref);
}

TEST(SoundRead, ASourceThatRaisesPassesItsTextOnAndLeaksNothing) {
    const std::string bytes = ogg_bytes("short");
    // The number decides when the stream fails. Open and Read share one try block because the
    // failure may come while the headers are read or only in the decode; the text must be the same
    // either way.
    for (int fail_at : {1, 2, 3, 5}) {
        test::LogCapture log;
        pack_in entry;
        entry.target = smart_ptr<stream_in>(new RaisingStream(bytes, fail_at));
        Sound sound;
        sound.Load(entry);
        std::string text;
        try {
            sound.Open();
            std::string out(0x20000, '\x55');
            sound.Read(out.data(), unsigned(out.size()), false);
        } catch (const std::exception& error) {
            text = error.what();
        }
        EXPECT_EQ(text, "FIO error: stub") << fail_at;
    }
}

TEST(SoundRead, ARaiseInsideADecodeZeroesTheRestOfTheBuffer) {
    const std::string bytes = ogg_bytes("s20");
    const std::string ref = reference_pcm(ogg_fixture("s20"));
    // Fail a read well after the headers: the decode has produced sound by then.
    Sound sound;
    RaisingStream* stub = test::load_raising(sound, bytes);
    sound.Open();
    // Armed only after Open, so that the headers load without trouble and the failure lands inside
    // the decode.
    stub->arm(3);
    std::string out(ref.size(), '\x55');
    test::LogCapture log;
    EXPECT_THROW(sound.Read(out.data(), unsigned(out.size()), false), std::runtime_error);
    const uint64_t decoded = sound.Decoded();
    // With nothing decoded, or everything, the two comparisons below would prove little; the
    // failure has to fall in between.
    ASSERT_GT(decoded, 0u);
    ASSERT_LT(decoded, ref.size());
    EXPECT_TRUE(out.substr(0, decoded) == ref.substr(0, decoded));
    // The raise must not leave the filler behind, because a port may play the whole buffer.
    EXPECT_EQ(out.find_first_not_of('\0', decoded), std::string::npos);
}

}  // namespace
