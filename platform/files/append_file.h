// Appends one block of bytes to a file in a single write, creating the file when missing.
#pragma once
#include <string_view>

namespace platform {

// `os_path` is a UTF-8 path of the operating system. Returns false when the file cannot be
// opened or written; O_APPEND and one write keep lines of concurrent writers whole.
bool append_to_file(const char* os_path, std::string_view bytes);

}  // namespace platform
