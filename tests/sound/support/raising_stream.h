// A memory source that raises "FIO error: stub" at a chosen read, as a failing file does.
#pragma once
#include <string>

#include "base/error.h"
#include "base/memory_stream.h"
#include "base/proxy_stream.h"
#include "sound/sound.h"

namespace test {

class RaisingStream : public memory_in {
public:
    // 0: never, until armed.
    RaisingStream(const std::string& bytes, int fail_at)
        : memory_in(bytes.data(), uint32_t(bytes.size())), fail_at_(fail_at) {}
    uint32_t read(void* buffer, uint32_t count) override {
        if (++reads_ == fail_at_) throw_error("FIO error: %s", "stub");
        return memory_in::read(buffer, count);
    }
    // Fails the n-th read from now on.
    void arm(int n) { fail_at_ = reads_ + n; }

private:
    int fail_at_;
    int reads_ = 0;
};

// Loads the bytes into the sound as a pack entry over a stub that has not failed yet.
inline RaisingStream* load_raising(Sound& sound, const std::string& bytes) {
    auto* stub = new RaisingStream(bytes, 0);
    pack_in entry;
    entry.target = smart_ptr<stream_in>(stub);
    sound.Load(entry);
    return stub;
}

}  // namespace test
