// The user's folders, in engine form: CP932 with backslashes, absolute paths beginning with "\".
// A folder whose name has no CP932 form counts as not found, and relative XDG values are
// ignored, as the XDG rules ask.
#pragma once
#include <optional>
#include <string>

namespace platform {

// XDG_DOCUMENTS_DIR (from the environment, or ~/.config/user-dirs.dirs), else ~/Documents when
// it exists, else the home folder.
std::optional<std::string> DocumentsDir();
// $XDG_DATA_HOME, else ~/.local/share.
std::optional<std::string> LocalDataDir(bool create);
// $XDG_CONFIG_HOME, else ~/.config.
std::optional<std::string> RoamingDataDir(bool create);

// "/home/a/b" to "\home\a\b"; nullopt when the UTF-8 name has no CP932 form.
std::optional<std::string> engine_form(const std::string& os_path);

}  // namespace platform
