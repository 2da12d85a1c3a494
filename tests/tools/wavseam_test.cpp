// wavseam finds a looped sound in a capture and names the frame where the seam goes wrong.
#include <gtest/gtest.h>

#include <string>

#include "tools/wavseam/seam_check.h"

namespace {

using wavseam::frame_bytes;

// Frame n of a synthetic sound: distinct bytes for every frame, so a wrong position shows.
std::string sound(int64_t frames) {
    std::string pcm;
    for (int64_t n = 0; n < frames; ++n) {
        for (int b = 0; b < 4; ++b) pcm.push_back(char((n * 7 + b * 61 + (n >> 8) * 13) & 0xFF));
    }
    return pcm;
}

std::string frames_of(const std::string& pcm, int64_t from, int64_t to) {
    return pcm.substr(size_t(from) * frame_bytes, size_t(to - from) * frame_bytes);
}

constexpr int64_t length = 3000, loop_start = 400, loop_end = 2500, lead_in = 123;

// Silence, then the sound to its loop end, then the loop twice.
std::string good_capture(const std::string& ref) {
    return std::string(lead_in * frame_bytes, '\0') + frames_of(ref, 0, loop_end) +
           frames_of(ref, loop_start, loop_end) + frames_of(ref, loop_start, loop_end);
}

TEST(Wavseam, ACorrectLoopPasses) {
    const std::string ref = sound(length);
    const auto result =
        wavseam::check_seam(good_capture(ref), ref, loop_start, loop_end, 200, 5000);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.start_frame, lead_in);
}

TEST(Wavseam, ReportsTheFrameOfOneFlippedSampleAtTheSeam) {
    const std::string ref = sound(length);
    for (int64_t flipped : {loop_end - 1, loop_end, loop_end + 1, 2 * loop_end - loop_start}) {
        std::string capture = good_capture(ref);
        capture[size_t(lead_in + flipped) * frame_bytes + 2] ^= 0x01;
        const auto result = wavseam::check_seam(capture, ref, loop_start, loop_end, 200, 5000);
        EXPECT_FALSE(result.ok) << flipped;
        EXPECT_EQ(result.mismatch_frame, flipped);
        EXPECT_NE(result.message.find("frame " + std::to_string(flipped)), std::string::npos)
            << result.message;
    }
}

TEST(Wavseam, APlayThroughPastTheLoopEndFails) {
    // The wrong seam: the sound plays on after the loop end instead of jumping back.
    const std::string ref = sound(length);
    const std::string capture = std::string(lead_in * frame_bytes, '\0') + ref + ref;
    const auto result = wavseam::check_seam(capture, ref, loop_start, loop_end, 200, 2600);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.mismatch_frame, loop_end);
}

TEST(Wavseam, MissingStartOrShortCaptureFail) {
    const std::string ref = sound(length);
    EXPECT_EQ(wavseam::check_seam(std::string(8000, '\0'), ref, loop_start, loop_end, 200, 100)
                  .start_frame,
              -1);
    // The probe found, but at a position that is not a frame boundary.
    EXPECT_EQ(wavseam::check_seam("xx" + good_capture(ref), ref, loop_start, loop_end, 200, 100)
                  .start_frame,
              -1);
    const auto short_capture =
        wavseam::check_seam(good_capture(ref), ref, loop_start, loop_end, 200, 99999);
    EXPECT_FALSE(short_capture.ok);
    EXPECT_EQ(short_capture.start_frame, lead_in);
}

TEST(Wavseam, ReadsOnlyCanonicalStereoPcm16Headers) {
    auto header = [](uint16_t channels, uint16_t bits, uint32_t data_size) {
        std::string h = "RIFF....WAVEfmt ";
        auto le = [&h](uint32_t v, int n) {
            for (int i = 0; i < n; ++i) h.push_back(char(v >> (8 * i) & 0xFF));
        };
        le(16, 4), le(1, 2), le(channels, 2), le(44100, 4), le(44100 * 4, 4), le(4, 2), le(bits, 2);
        h += "data";
        le(data_size, 4);
        return h;
    };
    std::string_view pcm;
    std::string reason;
    const std::string good = header(2, 16, 8) + "abcdefgh";
    ASSERT_TRUE(wavseam::wav_pcm(good, pcm, reason)) << reason;
    EXPECT_EQ(pcm, "abcdefgh");
    EXPECT_FALSE(wavseam::wav_pcm(header(1, 16, 8) + "abcdefgh", pcm, reason));
    EXPECT_FALSE(wavseam::wav_pcm(header(2, 8, 8) + "abcdefgh", pcm, reason));
    EXPECT_FALSE(wavseam::wav_pcm(header(2, 16, 9) + "abcdefgh", pcm, reason));
    EXPECT_FALSE(wavseam::wav_pcm("RIFF", pcm, reason));
}

}  // namespace
