// One running copy per user: an exclusive lock on a file that the system drops when the process
// ends, however it ends.
#pragma once
#include <memory>
#include <string>

namespace platform {

class InstanceLock {
public:
    explicit InstanceLock(int fd) : fd_(fd) {}
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    int fd_;
};

// Locks "$XDG_RUNTIME_DIR/<name>.lock", or without a usable runtime folder
// "<name>-<uid>.lock" in the system's temporary folder. Null when another holder has it or the
// file cannot be used (a symbolic link, someone else's file, not a regular file).
std::unique_ptr<InstanceLock> AcquireInstanceLock(const std::string& name);

}  // namespace platform
