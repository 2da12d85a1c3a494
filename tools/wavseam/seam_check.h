// The loop-seam check of the demo's music: a capture of what the mixer played must hold the
// sound's PCM from its first frame to the loop end, then the loop (loop start to loop end)
// again and again, byte for byte. Frames are 16-bit stereo, 4 bytes each.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace wavseam {

constexpr size_t frame_bytes = 4;

struct seam_result {
    bool ok = false;
    int64_t start_frame = -1;     // capture frame where the sound begins; -1 when not found
    int64_t mismatch_frame = -1;  // frame after the start where the capture first differs
    std::string message;          // one line describing the outcome
};

// `probe_frames` of the reference's start locate the sound in the capture; from there
// `check_frames` frames are compared with the looped reference.
seam_result check_seam(std::string_view capture_pcm, std::string_view reference_pcm,
                       int64_t loop_start, int64_t loop_end, int64_t probe_frames,
                       int64_t check_frames);

// The PCM data of a canonical WAV file (44-byte header, PCM16 stereo); false with a reason
// when the header is not that form.
bool wav_pcm(std::string_view wav, std::string_view& pcm, std::string& reason);

}  // namespace wavseam
