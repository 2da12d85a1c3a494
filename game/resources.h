// Every game file read at run time goes through OpenResource: the pack storage's entry of a
// folder, with default extensions tried first for a name that has none. Movies and saves do
// not come from here.
#pragma once
#include <string>
#include <vector>

#include "base/proxy_stream.h"

// A name without extension: each default extension in order, then the bare name; a name with
// an extension: only as written. False, `stream` untouched, when nothing is found.
bool OpenResource(pack_in& stream, const char* folder, const char* name,
                  const std::vector<std::string>& extensions);

// The whole text of the file (default extension "txt"), up to its first zero byte. False, `out`
// unchanged, when there is no such file or it is too large to hold.
bool LoadTextResource(std::string& out, const char* folder, const char* name);

// The program folder becomes the loose-file folder, and every "*.dat" beside the program that
// is a pack of this game is mounted. Never raises.
void MountPacks();
