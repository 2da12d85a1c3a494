// A stream over a file that a script opened with the io library, so that the engine can
// write values, states and pictures at the file's current position. The script keeps the
// file: it is never closed here, and this stream must not outlive the script's object.
// Nothing raises; failures show only in the returned counts.
#pragma once
#include <sqstdio.h>

#include "base/stream.h"

class sqfile_stream : public stream_in, public stream_out {
public:
    explicit sqfile_stream(SQFILE file) : file_(file) {}

    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    // Measured once by seeking to the end and back; 0 (an empty file) is measured again.
    uint32_t size() const override;
    uint32_t remaining() const override;
    uint32_t tell() const override;
    void seek(uint32_t position) override;
    void skip(int32_t distance) override;

private:
    SQFILE file_;
    mutable uint32_t size_ = 0;
};
