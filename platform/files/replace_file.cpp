/*
 * Builds a file's new content under a temporary name and moves it over the target in one rename.
 * The caller gets a File from begin, writes through it and hands it to commit. A non-empty
 * temporary_ marks a pending replacement, and abandon acts only on that. The temporary name lies
 * in the target's folder.
 */
#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/open_retrying.h"

namespace platform {
namespace {

constexpr int kExtraNames = 9;

std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder that cannot be flushed (some file systems refuse) does not undo the rename.
void sync_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

File FileReplacement::begin(const std::string& os_target) {
    // The object tracks one replacement, so a pending one is removed before its names are
    // overwritten.
    abandon();
    for (int attempt = 0; attempt <= kExtraNames; ++attempt) {
        std::string name = os_target + ".tmp" + (attempt ? std::to_string(attempt) : "");
        const int fd =
            open_retrying(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Only a taken name is worth another try; other errors end the search.
            if (errno == EEXIST) continue;
            return File();
        }
        target_ = os_target;
        temporary_ = name;
        File file(fd);
        struct stat info {};
        // fchmod is not subject to the umask, so the target's bits arrive whole; without a target
        // the mode from open stays.
        if (::stat(os_target.c_str(), &info) == 0 && ::fchmod(fd, info.st_mode & 0777) != 0) {
            int saved = errno;
            abandon();
            errno = saved;
            return File();
        }
        return file;
    }
    errno = EEXIST;
    return File();
}

bool FileReplacement::commit(File& file) {
    if (temporary_.empty() || !file.is_open()) {
        abandon();
        errno = EBADF;
        return false;
    }
    // The flush must precede the rename, or a crash could leave the target's name on incomplete
    // content.
    bool done = ::fsync(file.fd_) == 0;
    int error = errno;
    // A close error is recorded only if the flush succeeded, so the first cause is reported.
    if (::close(file.fd_) != 0 && done) {
        done = false;
        error = errno;
    }
    // The descriptor is given up even when close fails; -1 keeps File's destructor from closing a
    // reused number.
    file.fd_ = -1;
    if (done && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        abandon();
        errno = error;
        return false;
    }
    temporary_.clear();
    sync_folder(folder_of(target_));
    return true;
}

void FileReplacement::abandon() {
    if (temporary_.empty()) return;
    // unlink may change errno, and callers still need the earlier error.
    int saved = errno;
    ::unlink(temporary_.c_str());
    errno = saved;
    temporary_.clear();
}

}  // namespace platform
