// Replacing a file whole, so that the target always holds either its old bytes or all of the
// new ones: the new content goes to a temporary file beside the target, which only commit
// renames over it. The temporary file is created exclusively and never through a link, so a
// name planted in the folder is never opened, followed or truncated. Paths are OS paths.
#pragma once
#include <string>

#include "platform/files/file.h"

namespace platform {

class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Abandons a replacement that was begun and not committed.
    ~FileReplacement() { abandon(); }

    // Creates the temporary file for `os_target` ("<target>.tmp", else ".tmp1" to ".tmp9" when
    // the name is taken) with the target's permission bits when it exists, else 0666 less the
    // umask. An unopened file, errno set, when none can be made.
    File begin(const std::string& os_target);

    // Flushes `file` to the disk, closes it, renames it over the target and flushes the folder.
    // Any failure abandons; false with errno set.
    bool commit(File& file);

    // Removes the temporary file; nothing when none is pending.
    void abandon();

    const std::string& temporary_path() const { return temporary_; }

private:
    std::string target_;
    std::string temporary_;
};

}  // namespace platform
