// Hostile files, one per guard of the readers, with the message the reader must log first.
#pragma once
#include <string>
#include <vector>

namespace fixture {

struct crafted_case {
    std::string name;  // file name, extension as the format
    std::string file;
    std::string first_line;  // prefix of the reader's own log line
    std::string position;    // "[n]" of the load error when pinned, else empty
};

std::vector<crafted_case> crafted_cases();

}  // namespace fixture
