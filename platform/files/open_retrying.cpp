/*
 * Repeats open only while it fails with EINTR; other failures return at once.
 */
#include "platform/files/open_retrying.h"

#include <fcntl.h>

#include <cerrno>

namespace platform {

int open_retrying(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace platform
