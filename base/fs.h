// File-system queries on engine paths (CP932, "G:" for the game folder). None raises: a
// failed system call answers false or an empty list.
#pragma once
#include <string>
#include <vector>

// True for a regular file.
bool fs_is_file(const std::string& path);

// True for a folder (a final backslash is allowed).
bool fs_is_directory(const std::string& path);

// Creates one folder level; true on success.
bool fs_make_directory(const std::string& path);

// The file names (no folder part) that `pattern` matches in `folder`: "*" and "?" match per
// CP932 character, ASCII letters without regard to case. Folders, names beginning with a dot
// and names that have no CP932 form or hold a backslash are left out. Sorted by an ASCII
// case-insensitive byte compare, ties by the raw bytes, so the order never depends on the
// file system.
std::vector<std::string> fs_list_files(const std::string& folder, const std::string& pattern);

// "G:\" and the program's file name: the engine finds its folder with path_directory and so
// never handles the OS folder, whose UTF-8 bytes would confuse CP932 stepping.
std::string fs_module_path();
