/*
 * Opens a pending replacement's temporary file a second time and checks what was opened before
 * handing it over. Call it after begin and before anything is written, since a file with content
 * is refused.
 */
#include "platform/files/replacement_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int open_replacement_for_update(const FileReplacement& replacement) {
    if (replacement.temporary_path().empty()) {
        errno = EBADF;
        return -1;
    }
    int fd;
    do {
        // Non-blocking, so that a FIFO put in the file's place cannot hold the open.
        fd = ::open(replacement.temporary_path().c_str(),
                    O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat info {};
    // Asking the descriptor, not the name, ties the answers to the file actually opened.
    bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                info.st_uid == ::geteuid() && info.st_size == 0;
    int flags = ours ? ::fcntl(fd, F_GETFL) : -1;
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        // Set after close, so a refused file reads as a taken name.
        errno = EEXIST;
        return -1;
    }
    return fd;
}

}  // namespace platform
