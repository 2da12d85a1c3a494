/*
 * Rewrites the slashes of a path in a string copy.
 */
#include "tests/support/engine_path.h"

namespace test {

std::string engine(const std::filesystem::path& path) {
    std::string text = path.string();
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

}  // namespace test
