// File-system queries on OS paths (UTF-8, "/" separators). Engine paths reach these only
// through os_path().
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class FileKind { missing, regular, directory, other };

// What the path names, following symbolic links; `missing` when it cannot be read.
FileKind file_kind(const std::string& os_path);

// True when the name itself exists (a dangling link counts).
bool name_exists(const std::string& os_path);

// Creates one folder level; true on success.
bool make_directory(const std::string& os_path);

// The names in a folder, without "." and "..", in the order the system gives them;
// nullopt when the folder cannot be read.
std::optional<std::vector<std::string>> directory_entries(const std::string& os_path);

// The full OS path of the running program (/proc/self/exe); "" when it cannot be read.
std::string program_path();

}  // namespace platform
