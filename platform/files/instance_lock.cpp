/*
 * Takes an exclusive lock on a per-user file and ties it to an object's lifetime.
 * AcquireInstanceLock chooses the folder, opens and checks the file, then locks it; the returned
 * object owns the descriptor, and its destructor closes it. The file itself stays on disk.
 */
#include "platform/files/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

bool usable_runtime_dir(const char* dir) {
    if (!dir || dir[0] != '/') return false;
    struct stat info {};
    return stat(dir, &info) == 0 && S_ISDIR(info.st_mode) && access(dir, W_OK | X_OK) == 0;
}

std::string temporary_dir() {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && tmp[0] == '/') return tmp;
    return "/tmp";
}

}  // namespace

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);
}

std::unique_ptr<InstanceLock> AcquireInstanceLock(const std::string& name) {
    // A slash would let the name lead into another folder.
    if (name.empty() || name.find('/') != std::string::npos) return nullptr;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    bool shared_folder = !usable_runtime_dir(runtime);
    std::string path = shared_folder
                           ? temporary_dir() + "/" + name + "-" + std::to_string(getuid()) + ".lock"
                           : std::string(runtime) + "/" + name + ".lock";
    // O_NOFOLLOW: a link planted at the name must not send our open elsewhere.
    int fd = open(path.c_str(), O_CREAT | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    // From here the object owns the descriptor, so the early returns below close it.
    auto lock = std::make_unique<InstanceLock>(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    // In a folder everyone can write to, only our own file counts.
    if (shared_folder && info.st_uid != getuid()) return nullptr;
    // LOCK_NB makes a held lock fail at once instead of waiting for its holder.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return nullptr;
    return lock;
}

}  // namespace platform
