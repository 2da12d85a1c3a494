// Script-opened files that replace an existing file whole: the engine's safe replacement
// behind the io library's replacer, so that a save a script rewrites holds its old bytes
// until the script closes the file, and keeps them whenever the writing fails.
#pragma once
#include <squirrel.h>

namespace sqstd {
struct file_replacer;
}

// The replacer that use_engine_paths_for_scripts() installs. Its failures log one line
// "script file: <script path> not replaced: <system text>".
const sqstd::file_replacer& engine_file_replacer();

// Makes the file instance at `idx` keep its target's old bytes when it is closed, for a
// writer that failed part way. False (the VM's last error set) when `idx` is no file.
bool abandon_script_file(HSQUIRRELVM v, SQInteger idx);
