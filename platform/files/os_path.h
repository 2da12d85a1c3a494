// The one mapping from engine paths to OS paths. An engine path is CP932 text with "\" or "/"
// separators; a leading "G:" (either case) stands for the game folder. Nothing else in the
// engine builds OS paths, so every file name from data goes through the same rules.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The game folder as an OS path without a trailing "/": RUVIMA_GAME_DIR when set and not
// empty, else the folder of the running program.
std::string game_folder();

// The UTF-8 OS path for an engine path: split at separators by CP932 character (a trail byte
// 0x5C is not a separator), each component converted to UTF-8, joined with "/". Paths other
// than "G:..." stay relative to the current folder, or absolute when they begin with a
// separator. When the exact path does not exist, each missing component takes the first
// entry, in sorted order, that equals it under ASCII case folding (the data was made on a
// case-insensitive file system); with `for_create` the last component is kept as given.
// Components that match nothing are kept as given, so the caller's own call fails.
// nullopt ("not found") when a component does not convert or holds a zero byte.
std::optional<std::string> os_path(std::string_view engine_path, bool for_create = false);

}  // namespace platform
