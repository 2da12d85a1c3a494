// The one place where a path given by a script or a C caller becomes an OS path. The
// default keeps the path as it is; an embedding installs its own mapping at start-up.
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

}  // namespace sqstd
