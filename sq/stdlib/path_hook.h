// The places where the file access of scripts meets its embedding: the mapping that turns a
// path given by a script or a C caller into an OS path, and the replacer that lets a script's
// rewrite of an existing file take the target's place only when the file is closed. The
// defaults keep the path as it is and write in place; an embedding installs its own at
// start-up.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sqstd {

// nullopt means the path cannot name a file; `for_create` is set when the caller is
// about to create the last component.
using path_mapping = std::optional<std::string> (*)(std::string_view path, bool for_create);

// nullptr restores the identity mapping.
void set_path_mapping(path_mapping mapping);
std::optional<std::string> map_path(std::string_view path, bool for_create);

// Three steps around a temporary file. Each step reports its own failures, naming
// `script_path` (the path as the script gave it).
struct file_replacer {
    // Creates an empty temporary file that is to replace the existing OS file `os_target`
    // and gives its descriptor, open for reading and writing and owned by the caller, with
    // the pending replacement in `pending`; -1 when none can be made.
    int (*begin)(std::string_view script_path, const std::string& os_target, void*& pending);
    // After the caller has closed the descriptor: puts the temporary file in the target's
    // place. False when that failed, the old target then kept. The pending replacement is
    // finished either way.
    bool (*commit)(void* pending);
    // Removes the temporary file and keeps the target. `error` is the errno of the failure
    // that ended the writing, or 0 when the caller gave the new content up on purpose.
    void (*abandon)(void* pending, int error);
};

// nullptr (the default) writes every file in place.
void set_file_replacer(const file_replacer* replacer);
const file_replacer* installed_file_replacer();

}  // namespace sqstd
