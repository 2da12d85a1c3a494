// Streams that forward to a shared target. An input proxy without a target reads as an empty
// stream; an output proxy without one raises on every operation.
#pragma once
#include "base/smart_ptr.h"
#include "base/stream.h"

class proxy_in : public stream_in {
public:
    proxy_in() = default;
    // The copy shares the target and has no name of its own.
    proxy_in(const proxy_in& other) : stream_base(), stream_in(), target(other.target) {}

    uint32_t read(void* buffer, uint32_t count) override {
        return target ? target->read(buffer, count) : 0;
    }
    const char* name() const override { return target ? target->name() : ""; }
    uint32_t size() const override { return target ? target->size() : 0; }
    uint32_t remaining() const override { return target ? target->remaining() : 0; }
    uint32_t tell() const override { return target ? target->tell() : 0; }
    void seek(uint32_t position) override {
        if (target) target->seek(position);
    }
    void skip(int32_t distance) override {
        if (target) target->skip(distance);
    }

    smart_ptr<stream_in> target;
};

class proxy_out : public stream_out {
public:
    uint32_t write(const void* buffer, uint32_t count) override {
        return target->write(buffer, count);
    }
    const char* name() const override { return target->name(); }
    uint32_t size() const override { return target->size(); }
    uint32_t remaining() const override { return target->remaining(); }
    uint32_t tell() const override { return target->tell(); }
    void seek(uint32_t position) override { target->seek(position); }
    void skip(int32_t distance) override { target->skip(distance); }

    smart_ptr<stream_out> target;
};

// What PackStorage::Open hands back: a pack entry or a loose file, named after the file.
class pack_in : public proxy_in {};
