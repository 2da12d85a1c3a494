// Growable in-memory stream for reading and writing; base of command parameter records.
#pragma once
#include <vector>

#include "base/stream.h"

class buffer_io : public stream_in, public stream_out {
public:
    // Reserves room only; size() is still 0 until something is written.
    buffer_io() { bytes_.reserve(4096); }

    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    uint32_t size() const override { return uint32_t(bytes_.size()); }
    // Relies on the position not passing the size, or the unsigned difference would wrap; seek
    // clamps it for that reason.
    uint32_t remaining() const override { return size() - position_; }
    uint32_t tell() const override { return position_; }
    void seek(uint32_t position) override { position_ = clamp_position(position, size()); }
    // A negative distance works through unsigned wrap-around: from position 10, skip(-4) adds
    // 0xFFFFFFFC and arrives at 6.
    void skip(int32_t distance) override { seek(uint32_t(position_ + uint32_t(distance))); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    uint32_t position_ = 0;
};
