// The file behind every SQFILE: a C stdio file opened in binary, with the text-mode
// rules of the platform the game data was made on emulated on top, so that files the
// scripts wrote there read the same here. Positions and sizes are raw file offsets.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace sqstd {

struct file_replacer;

class script_file {
public:
    enum class origin { begin, current, end };

    // nullptr when the mode is not a C fopen mode or the file cannot be opened. The path
    // goes through the installed path mapping. With a file replacer installed, a "w" mode
    // on an existing regular file writes a temporary file that close puts in its place, so
    // until then the old file stays readable.
    static std::unique_ptr<script_file> open(std::string_view path, std::string_view mode);
    // A binary view of a stream the caller keeps (stdin and friends).
    static std::unique_ptr<script_file> borrow(std::FILE* stream);

    ~script_file();
    script_file(const script_file&) = delete;
    script_file& operator=(const script_file&) = delete;

    // Bytes delivered to or taken from the caller's buffer.
    size_t read(void* buffer, size_t bytes);
    size_t write(const void* buffer, size_t bytes);
    bool seek(int64_t offset, origin from);
    int64_t tell() const;
    int64_t size();
    // True when no further byte can be read here: the raw end, or in text mode a 0x1A byte.
    bool at_end();
    bool flush();
    // Closes the underlying stream (when owned); false when the close reported an error.
    // A pending replacement is committed then, or abandoned after any failure of writing.
    bool close();

    // Gives the pending replacement up: close keeps the old file instead of committing.
    // Nothing for a file written in place.
    void abandon_on_close() { abandon_ = true; }
    bool replaces_target() const { return pending_ != nullptr; }

private:
    script_file(std::FILE* stream, bool owned, bool text, bool readable);
    void prepare(bool for_write);
    void note_failure();
    bool finish_replacement(bool closed, int close_error);

    std::FILE* stream_;
    bool owned_;
    bool text_;
    bool readable_;
    bool stopped_at_eof_mark_ = false;  // text mode met 0x1A; reads give nothing until a seek
    enum class last_op { none, read, write } last_ = last_op::none;
    const file_replacer* replacer_ = nullptr;
    void* pending_ = nullptr;  // the replacement the close finishes
    bool abandon_ = false;
    int first_error_ = 0;  // errno of the first failed write or flush
};

}  // namespace sqstd
