// Running the loader over bytes held in memory, and what it logged.
#pragma once
#include <string>
#include <vector>

#include "base/memory_stream.h"
#include "image/image.h"
#include "image/load.h"
#include "tests/image/fixture_bytes.h"

namespace fixture {

// A named read-only stream over a string that outlives it.
class named_in : public memory_in {
public:
    named_in(const std::string& bytes, const std::string& name)
        : memory_in(bytes.data(), uint32_t(bytes.size())) {
        set_name(name);
    }
};

inline Frames load(const std::string& bytes, const std::string& name = "t") {
    named_in in(bytes, name);
    Frames out;
    ReadFrames(out, in);
    return out;
}

// The log lines of a load that must fail.
std::vector<std::string> failed_load_log(const std::string& bytes, const std::string& name = "t");

inline std::vector<bgra> pixels(const Image& image) {
    return pixels_of(image.Data(), size_t(image.Width()) * size_t(image.Height()));
}

}  // namespace fixture
