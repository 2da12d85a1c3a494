/*
 * Checks that a capture holds a sound followed by seamless repeats of its loop. wav_pcm() strips
 * the header and yields the samples as a view; check_seam() finds the sound's opening in them,
 * then compares frame by frame with the reference, where looped_frame() turns the time since the
 * start into a reference position. Both give the reason for a failure as text and do not throw for
 * a mismatch.
 */
#include "tools/wavseam/seam_check.h"

#include <cstring>

#include "image/byte_fields.h"

namespace wavseam {

namespace {

// Does no range check: callers make sure first that the field lies inside the data.
const uint8_t* bytes_at(std::string_view bytes, size_t at) {
    return reinterpret_cast<const uint8_t*>(bytes.data() + at);
}

// The reference frame heard `n` frames after the sound began, with the loop repeating.
int64_t looped_frame(int64_t n, int64_t loop_start, int64_t loop_end) {
    // With a loop from 100 to 300, frame 299 is itself, 300 is 100 again and 450 is 100 + 150 %
    // 200 = 250. loop_end must be above loop_start, or the remainder would divide by zero;
    // check_seam() refuses such loops beforehand.
    if (n < loop_end) return n;
    return loop_start + (n - loop_end) % (loop_end - loop_start);
}

}  // namespace

seam_result check_seam(std::string_view capture, std::string_view reference, int64_t loop_start,
                       int64_t loop_end, int64_t probe_frames, int64_t check_frames) {
    seam_result out;
    // The division drops an incomplete frame at the end.
    const int64_t reference_frames = int64_t(reference.size() / frame_bytes);
    const int64_t capture_frames = int64_t(capture.size() / frame_bytes);
    // These tests keep later reads of the reference in range. The probe may not pass loop_end,
    // because after that the capture follows the loop and not the reference.
    if (loop_start < 0 || loop_end <= loop_start || loop_end > reference_frames ||
        probe_frames <= 0 || probe_frames > loop_end) {
        out.message = "loop points or probe length do not fit the reference";
        return out;
    }
    const std::string_view probe = reference.substr(0, size_t(probe_frames) * frame_bytes);
    for (size_t at = capture.find(probe); at != std::string_view::npos;
         at = capture.find(probe, at + 1)) {
        // The search goes byte by byte, so it can hit in the middle of a frame. A hit at byte 6 is
        // passed over, one at byte 8 is frame 2; the first aligned hit is taken as the start.
        if (at % frame_bytes == 0) {
            out.start_frame = int64_t(at / frame_bytes);
            break;
        }
    }
    if (out.start_frame < 0) {
        out.message = "the reference's first frames are not in the capture";
        return out;
    }
    // Also keeps the comparison below inside the capture. start_frame stays set here, so the
    // caller can tell this from a sound that was not found.
    if (capture_frames - out.start_frame < check_frames) {
        out.message = "the capture ends " + std::to_string(capture_frames - out.start_frame) +
                      " frames after the start, before the " + std::to_string(check_frames) +
                      " checked frames";
        return out;
    }
    for (int64_t n = 0; n < check_frames; ++n) {
        const size_t got = size_t(out.start_frame + n) * frame_bytes;
        const size_t want = size_t(looped_frame(n, loop_start, loop_end)) * frame_bytes;
        if (std::memcmp(capture.data() + got, reference.data() + want, frame_bytes) != 0) {
            // Counted from the start of the sound: if that is capture frame 1000 and the loop is
            // 100 to 300, a mismatch at 450 names capture frame 1450 and reference frame 250.
            out.mismatch_frame = n;
            out.message = "mismatch at frame " + std::to_string(n) +
                          " after the start (capture frame " + std::to_string(out.start_frame + n) +
                          ", reference frame " + std::to_string(want / frame_bytes) + ")";
            return out;
        }
    }
    out.ok = true;
    out.message = "seam ok: start at capture frame " + std::to_string(out.start_frame) + ", " +
                  std::to_string(check_frames) + " frames equal";
    return out;
}

bool wav_pcm(std::string_view wav, std::string_view& pcm, std::string& reason) {
    constexpr size_t header = 44;
    // The size is tested first, so every fixed offset read below lies within the header.
    if (wav.size() < header || wav.substr(0, 4) != "RIFF" || wav.substr(8, 8) != "WAVEfmt " ||
        wav.substr(36, 4) != "data") {
        reason = "not a canonical 44-byte-header WAV file";
        return false;
    }
    if (le16(bytes_at(wav, 20)) != 1 || le16(bytes_at(wav, 22)) != 2 ||
        le16(bytes_at(wav, 34)) != 16) {
        reason = "not PCM16 stereo";
        return false;
    }
    const size_t size = le32(bytes_at(wav, 40));
    // The subtraction cannot wrap after the size test above. Bytes after the data are allowed and
    // left out.
    if (size > wav.size() - header) {
        reason = "the data chunk is longer than the file";
        return false;
    }
    // A view into `wav`, which must outlive it; on failure `pcm` is left untouched.
    pcm = wav.substr(header, size);
    return true;
}

}  // namespace wavseam
