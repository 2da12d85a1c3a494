/*
 * Answers questions about OS paths with direct system calls and keeps nothing between them, so an
 * answer holds only for the moment of its call. System failures come back as plain values:
 * missing, false, nullopt or an empty string.
 */
#include "platform/files/fs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace platform {
namespace {

// Lets unique_ptr close the folder on each way out; it is not run for a null pointer, so a failed
// opendir never reaches closedir.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

FileKind file_kind(const std::string& os_path) {
    struct stat info {};
    if (stat(os_path.c_str(), &info) != 0) return FileKind::missing;
    if (S_ISREG(info.st_mode)) return FileKind::regular;
    if (S_ISDIR(info.st_mode)) return FileKind::directory;
    return FileKind::other;
}

bool name_exists(const std::string& os_path) {
    struct stat info {};
    // lstat looks at the link itself, so a dangling link is true here while file_kind calls it
    // missing.
    return lstat(os_path.c_str(), &info) == 0;
}

bool make_directory(const std::string& os_path) { return mkdir(os_path.c_str(), 0777) == 0; }

std::optional<std::vector<std::string>> directory_entries(const std::string& os_path) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(os_path.c_str()));
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.push_back(std::move(name));
    }
    return names;
}

std::string program_path() {
    // The link's length is not known in advance; grow until it fits.
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        // readlink cuts a long target without saying so: 256 bytes in a buffer of 256 may be
        // incomplete, so the next try uses 512.
        if (size_t(length) < buffer.size()) {
            buffer.resize(size_t(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
