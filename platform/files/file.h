// An open file of the operating system, owned: closed when the object goes. Paths are OS
// paths (UTF-8); engine paths reach this only through os_path(). Failures leave errno set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class File {
public:
    File() = default;
    File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { close(); }

    // Regular files only, so that a FIFO or device named by data can neither block nor feed
    // endless bytes. Readers share a lock; while a writer holds the file, opening fails.
    static File open_for_reading(const std::string& os_path);

    // Creates the file when missing. The exclusive lock is taken before a regular file is
    // truncated, so a refused open never destroys the holder's contents.
    static File open_for_writing(const std::string& os_path);

    bool is_open() const { return fd_ >= 0; }

    // Reads until `count` bytes or the end of the file; -1 on failure. Interrupted calls
    // are retried.
    int64_t read(void* buffer, size_t count);

    // Writes all `count` bytes, looping over short writes; false on failure.
    bool write(const void* buffer, size_t count);

    // -1 on failure.
    int64_t size() const;
    int64_t tell() const;

    // A second descriptor on the same open file (shared position and mode), owned by the caller,
    // for writers that go through another interface; -1 with errno set on failure.
    int duplicate_descriptor() const;

    enum class Origin { begin, current };
    // The new position, or -1 on failure (a position before the start, for one).
    int64_t seek(int64_t offset, Origin origin);

private:
    // The replacement creates its temporary file itself and flushes it before the rename.
    friend class FileReplacement;

    explicit File(int fd) : fd_(fd) {}
    void close();

    int fd_ = -1;
};

}  // namespace platform
