/*
 * Serves small reads from a chunk fetched ahead from another stream, which therefore stands
 * further on than this one. Moving the position drops the chunk, and the source's remaining count
 * is kept so that remaining() need not ask for it.
 */
#include "base/buffered_in.h"

#include <algorithm>
#include <cstring>

buffered_in::buffered_in(stream_in& source, uint32_t chunk)
    : source_(source), chunk_(std::max<uint32_t>(chunk, 1)), source_left_(source.remaining()) {}

void buffered_in::refill() {
    used_ = 0;
    filled_ = source_.read(chunk_.data(), uint32_t(chunk_.size()));
    source_left_ = source_.remaining();
}

void buffered_in::drop() {
    used_ = filled_ = 0;
    source_left_ = source_.remaining();
}

uint32_t buffered_in::read(void* buffer, uint32_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        if (used_ == filled_) {
            // A read as large as a chunk gains nothing from the copy.
            if (count - done >= chunk_.size()) {
                // Reached only with the chunk used up, so reading past it keeps the bytes in
                // order.
                uint32_t got = source_.read(out + done, count - done);
                source_left_ = source_.remaining();
                return done + got;
            }
            refill();
            if (filled_ == 0) break;
        }
        uint32_t take = std::min(count - done, filled_ - used_);
        std::memcpy(out + done, chunk_.data() + used_, take);
        used_ += take;
        done += take;
    }
    return done;
}

uint32_t buffered_in::remaining() const {
    // Added in 64 bits and then capped, since the two counts together could pass what 32 bits
    // hold.
    uint64_t left = uint64_t(filled_ - used_) + source_left_;
    return uint32_t(std::min<uint64_t>(left, UINT32_MAX));
}

// With the source at 4096 and 100 of 4096 buffered bytes used, this gives 4096 - 3996 = 100.
uint32_t buffered_in::tell() const { return source_.tell() - (filled_ - used_); }

void buffered_in::seek(uint32_t position) {
    source_.seek(position);
    drop();
}

void buffered_in::skip(int32_t distance) {
    // The source stands past the buffered bytes: move it back to where this stream stands.
    source_.seek(tell());
    source_.skip(distance);
    drop();
}
