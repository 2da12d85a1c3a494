/*
 * Writes 16-bit samples to a WAV file and rewrites its header after each append, so the header
 * follows the data as it grows. The mutex guards the file and its byte count together; WriteHeader
 * takes no lock and relies on its callers holding it.
 */
#include "platform/headless/audio_capture.h"

#include <algorithm>

#include "platform/audio/wav_header.h"

namespace platform::headless {

bool AudioCaptureFile::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    file_.reset(std::fopen(path.c_str(), "wb"));
    data_bytes_ = 0;
    if (!file_) return false;
    WriteHeader();
    return true;
}

void AudioCaptureFile::Close() {
    std::lock_guard lock(mutex_);
    file_.reset();
}

bool AudioCaptureFile::IsOpen() const {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

void AudioCaptureFile::Append(const int16_t* samples, size_t count) {
    std::lock_guard lock(mutex_);
    if (!file_ || count == 0) return;
    // Whole frames only, so the data always ends on a frame.
    const uint64_t room = (kWavMaxDataBytes - data_bytes_) / 4 * 4;
    // Near the size limit the surplus is dropped: with 10 bytes left, room is 8.
    const uint64_t bytes = std::min<uint64_t>(uint64_t(count) * 2, room);
    if (bytes == 0) return;
    // WriteHeader leaves the position behind the header, so without this seek new samples would
    // overwrite the first ones.
    std::fseek(file_.get(), 0, SEEK_END);
    const size_t written = std::fwrite(samples, 1, size_t(bytes), file_.get());
    data_bytes_ += uint32_t(written / 4 * 4);
    WriteHeader();
}

void AudioCaptureFile::WriteHeader() {
    const std::string header = wav_header(data_bytes_);
    std::fseek(file_.get(), 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), file_.get());
    std::fflush(file_.get());
}

}  // namespace platform::headless
