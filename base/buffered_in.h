// Input that reads its source in large chunks, for parsers that take a few bytes at a time
// from a file: each small read would otherwise be a system call.
#pragma once
#include <vector>

#include "base/stream.h"

class buffered_in : public stream_in {
public:
    // The source must outlive this stream, and is not to be read around it meanwhile.
    explicit buffered_in(stream_in& source, uint32_t chunk = 1 << 16);

    uint32_t read(void* buffer, uint32_t count) override;
    const char* name() const override { return source_.name(); }
    uint32_t size() const override { return source_.size(); }
    // What is buffered plus what the source had left when it was last read.
    uint32_t remaining() const override;
    uint32_t tell() const override;
    void seek(uint32_t position) override;
    void skip(int32_t distance) override;

private:
    void refill();
    void drop();

    stream_in& source_;
    std::vector<uint8_t> chunk_;
    uint32_t filled_ = 0;
    uint32_t used_ = 0;
    uint32_t source_left_;
};
