// RUVIMA_HEADLESS_AUDIO_CAPTURE: everything the clock-driven null device mixes, written as it
// is mixed to a WAV file whose header is kept true after every write, so the file is complete
// however the run ends.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace platform::headless {

class AudioCaptureFile {
public:
    // Creates (or empties) `path` with a header for no samples; false when it cannot.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const;
    // Interleaved stereo samples. Writing stops where the header's sizes would overflow.
    void Append(const int16_t* samples, size_t count);

private:
    struct FileCloser {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    void WriteHeader();

    mutable std::mutex mutex_;
    std::unique_ptr<FILE, FileCloser> file_;
    uint32_t data_bytes_ = 0;
};

}  // namespace platform::headless
