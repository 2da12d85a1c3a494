// Paths as the engine writes them, for comparing with what platform functions answer.
#pragma once
#include <filesystem>
#include <string>

namespace test {

// The engine form of an OS path: the same bytes with every '/' made a '\'.
std::string engine(const std::filesystem::path& path);

}  // namespace test
