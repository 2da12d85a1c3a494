#include "base/path.h"

#include <string_view>

#include "cp932/cp932.h"

namespace {

struct PathParts {
    std::string_view drive;
    std::string_view folder;
    std::string_view name;
    std::string_view extension;
};

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

PathParts split_path(std::string_view path) {
    PathParts parts;
    if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    size_t file_start = 0;
    size_t last_dot = std::string_view::npos;
    size_t i = 0;
    while (i < path.size()) {
        char c = path[i];
        if (cp932_is_lead(uint8_t(c)) && i + 1 < path.size()) {
            i += 2;
            continue;
        }
        if (is_separator(c)) {
            file_start = i + 1;
            last_dot = std::string_view::npos;
        } else if (c == '.') {
            last_dot = i;
        }
        ++i;
    }
    parts.folder = path.substr(0, file_start);
    size_t extension_start = last_dot == std::string_view::npos ? path.size() : last_dot;
    parts.name = path.substr(file_start, extension_start - file_start);
    parts.extension = path.substr(extension_start);
    return parts;
}

bool ends_with_backslash(const std::string& path) {
    if (path.empty()) return false;
    const char* end = path.data() + path.size();
    return *cp932_prev(path.data(), end) == '\\';
}

}  // namespace

std::string path_remove_backslash(const std::string& path) {
    if (!ends_with_backslash(path)) return path;
    return path.substr(0, path.size() - 1);
}

std::string path_add_backslash(const std::string& path) {
    if (ends_with_backslash(path)) return path;
    return path + '\\';
}

std::string path_join(const std::string& folder, const std::string& name) {
    return path_add_backslash(folder) + name;
}

std::string path_file_name(const std::string& path) {
    PathParts parts = split_path(path);
    return std::string(parts.name) + std::string(parts.extension);
}

std::string path_extension(const std::string& path) {
    return std::string(split_path(path).extension);
}

std::string path_directory(const std::string& path) {
    // Untrimmed, "a\b\" would come back whole; trimmed to "a\b" it gives "a\".
    std::string trimmed = path_remove_backslash(path);
    PathParts parts = split_path(trimmed);
    return std::string(parts.drive) + std::string(parts.folder);
}

std::string path_change_extension(const std::string& path, const std::string& extension) {
    PathParts parts = split_path(path);
    std::string result =
        std::string(parts.drive) + std::string(parts.folder) + std::string(parts.name);
    if (extension.empty()) return result;
    if (extension[0] != '.') result += '.';
    return result + extension;
}
