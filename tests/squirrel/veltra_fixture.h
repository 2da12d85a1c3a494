// Running script text on a test VM and reading what it leaves behind.
#pragma once
#include <string>

#include "base/buffer_io.h"
#include "squirrel/veltra.h"

namespace test {

// Runs the statements with the root table as `this`; false (and the VM's error in `error`)
// when they do not compile or raise.
bool run_script(Veltra& vm, const std::string& text, std::string* error = nullptr);

// Pushes the value of the expression (null when it fails).
void push_value(Veltra& vm, const std::string& expression);

// The value of the expression as written by WriteValue.
std::string record_of(Veltra& vm, const std::string& expression);

// Whether the top value equals the expression's, deeply: containers by their pairs,
// functions by what they return for 3.
bool top_equals(Veltra& vm, const std::string& expression);

// The top value as a string through the script's own conversion.
std::string top_text(Veltra& vm);

inline std::string bytes_of(const buffer_io& io) {
    return std::string(io.bytes().begin(), io.bytes().end());
}

}  // namespace test
