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

// The whole file, or false after one line "TOOL: PATH: cannot read (reason)" on stderr.
inline bool read_whole_file_or_say(const char* tool, const std::string& path, std::string& bytes) {
    std::string reason;
    if (read_whole_file(path, bytes, reason)) return true;
    std::fprintf(stderr, "%s: %s: cannot read (%s)\n", tool, path.c_str(), reason.c_str());
    return false;
}

}  // namespace tools
