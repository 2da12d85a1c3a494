// Whether a folder takes new files, asked without touching anything already there.
#pragma once
#include <string>

namespace platform {

// Creates `os_path` exclusively and never through a link (mode 0600), then removes it. False,
// errno set, when it cannot be created (EEXIST: the name is taken, and stays as it was).
bool create_probe_file(const std::string& os_path);

}  // namespace platform
