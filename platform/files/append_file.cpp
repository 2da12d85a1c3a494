/*
 * Opens, writes once and closes on each call, keeping no descriptor between calls.
 */
#include "platform/files/append_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool append_to_file(const char* os_path, std::string_view bytes) {
    int fd = ::open(os_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
    // A short write counts as failure, though the part written stays in the file.
    return written == ssize_t(bytes.size());
}

}  // namespace platform
