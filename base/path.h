// Engine path text: CP932 with "\" separators ("/" is accepted when splitting). Every function
// steps by CP932 character, so a trail byte 0x5C (as in "表" = 95 5C) is never a separator.
// A path is split as drive (a letter and ":" at the start), folder (up to the last separator,
// inclusive), file name and extension (from the last dot of the file name). No length limits.
#pragma once
#include <string>

// `folder` with a backslash added when needed, then `name`.
std::string path_join(const std::string& folder, const std::string& name);

// Drive and folder of the path without its final backslash: for a file its folder, for a
// folder (with or without the final backslash) its parent; "" for a bare name.
std::string path_directory(const std::string& path);

// File name and extension; "" when the path ends in a separator.
std::string path_file_name(const std::string& path);

// The extension with its dot; "" when there is none.
std::string path_extension(const std::string& path);

// Drive, folder and file name, then the new extension ("png" and ".png" alike); an empty
// extension removes it.
std::string path_change_extension(const std::string& path, const std::string& extension);

// The path with a final backslash ("" gives "\").
std::string path_add_backslash(const std::string& path);

// The path without a final backslash character; otherwise unchanged.
std::string path_remove_backslash(const std::string& path);
