/*
 * Wraps a file descriptor with advisory locks and with transfers that finish despite short counts
 * and signals. Opening takes a shared lock for reading or an exclusive one for writing, so a
 * writer and other users of these functions exclude one another. Failures leave an empty File, -1
 * or false, with the reason in errno.
 */
#include "platform/files/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/open_retrying.h"

// Archives beyond 4 GiB need 64-bit file offsets.
static_assert(sizeof(off_t) == 8);

namespace platform {
namespace {

// A file system without locks (some network mounts) proceeds unlocked; only a lock that
// another open holds is a refusal.
bool lock_refused(int fd, int operation) {
    // LOCK_NB makes a held lock fail at once instead of waiting for its owner.
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK;
    }
    return false;
}

// close() may overwrite errno, which the caller still needs as the reason for the failure.
void close_keeping_errno(int fd) {
    int saved = errno;
    ::close(fd);
    errno = saved;
}

}  // namespace

File& File::operator=(File&& other) noexcept {
    // Without this test, assigning a File to itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

File File::open_for_reading(const std::string& os_path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO. It need not be cleared here, since only
    // regular files get past the check below.
    int fd = open_retrying(os_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return File();
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        close_keeping_errno(fd);
        return File();
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return File();
    }
    if (lock_refused(fd, LOCK_SH)) {
        close_keeping_errno(fd);
        return File();
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return File(fd);
}

File File::open_for_writing(const std::string& os_path) {
    // Non-blocking open: a FIFO without a reader fails at once instead of hanging.
    int fd = open_retrying(os_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return File();
    File file(fd);
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return File();
    if (lock_refused(fd, LOCK_EX)) return File();
    struct stat info {};
    if (fstat(fd, &info) != 0) return File();
    // The file is emptied only once the lock is held, which is why the open has no O_TRUNC: a
    // refused writer leaves the contents alone. ftruncate fails on pipes and devices, so they skip
    // it.
    if (S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) return File();
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return file;
}

// Repeats short reads, so a result below `count` means end of file. An error gives -1 even after
// some bytes have arrived, and the file position has then moved.
int64_t File::read(void* buffer, size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd_, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return int64_t(done);
}

bool File::write(const void* buffer, size_t count) {
    const auto* bytes = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Zero bytes written would make this loop spin for ever, so it is reported as a full disk.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

int File::duplicate_descriptor() const {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    // The copy belongs to the caller. It shares the file position and the lock with this File, so
    // the lock lasts until both are closed.
    return ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

int64_t File::size() const {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return -1;
    return int64_t(info.st_size);
}

int64_t File::tell() const { return int64_t(lseek(fd_, 0, SEEK_CUR)); }

int64_t File::seek(int64_t offset, Origin origin) {
    // Returns the new position from the start of the file, or -1 on failure.
    return int64_t(lseek(fd_, off_t(offset), origin == Origin::begin ? SEEK_SET : SEEK_CUR));
}

}  // namespace platform
