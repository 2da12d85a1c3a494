// A whole file as bytes for the demo checks; empty when it cannot be read, so the comparison
// that reads it fails and names it.
#pragma once
#include <filesystem>
#include <string>

#include "tools/file_bytes.h"

namespace test {

inline std::string file_bytes(const std::filesystem::path& path) {
    std::string bytes, reason;
    if (!tools::read_whole_file(path.string(), bytes, reason)) bytes.clear();
    return bytes;
}

}  // namespace test
