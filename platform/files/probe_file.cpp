/*
 * Tests for room to create by creating; O_EXCL makes an existing name fail before the unlink is
 * reached.
 */
#include "platform/files/probe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/files/open_retrying.h"

namespace platform {

bool create_probe_file(const std::string& os_path) {
    const int fd =
        open_retrying(os_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(os_path.c_str());
    return true;
}

}  // namespace platform
