// A fresh temporary folder per test, removed with everything in it afterwards.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder (UTF-8 relative path), creating folders on the way.
    std::filesystem::path write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

// The names of the entries in a folder, sorted; raises when the folder cannot be read.
std::vector<std::string> sorted_names(const std::filesystem::path& folder);

// Runs the body with the current folder set to `dir`, restoring it afterwards.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();

private:
    std::filesystem::path saved_;
};

// Sets an environment variable for the scope (nullptr unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();

private:
    std::string name_;
    bool had_;
    std::string old_;
};

}  // namespace test
