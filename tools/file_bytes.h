// Whole-file reads for the developer tools, with the system's reason on failure.
#pragma once
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace tools {

// The whole file, or false with the system's reason (a folder opens, then fails to read).
inline bool read_whole_file(const std::string& path, std::string& bytes, std::string& reason) {
    struct closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, closer> file(std::fopen(path.c_str(), "rb"));
    if (file) {
        char chunk[65536];
        while (size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) bytes.append(chunk, n);
        if (!std::ferror(file.get())) return true;
    }
    reason = std::strerror(errno);
    return false;
}

}  // namespace tools
