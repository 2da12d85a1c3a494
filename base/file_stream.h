// Streams over real files. A file_stream raises "FIO error: <file name>" on every failed
// system call; the engine reaches it only through file_in and file_out, which share it, so a
// copied file_in keeps the file open until its last copy goes.
#pragma once
#include <cstdint>
#include <string>

#include "base/proxy_stream.h"
#include "platform/files/file.h"

class file_stream : public stream_in, public stream_out {
public:
    enum class Access { read, write };

    // `path` is an engine path. Reading: the file must exist and be a regular file; other
    // readers may share it. Writing: the file is created or truncated and nobody else may
    // open it meanwhile. The stream's name is the path's file name and extension.
    file_stream(const std::string& path, Access access);
    // Over a file already open for writing; `name` serves the error messages.
    file_stream(platform::File file, std::string name);

    // Whole counts: reads stop only at the end of the file, writes never stop short.
    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    // The low 32 bits, as positions are 32-bit.
    uint32_t size() const override;
    // 0 past the end, as callers may allocate what this reports; 0xFFFFFFFF when more than
    // that is left.
    uint32_t remaining() const override;
    uint32_t tell() const override;
    void seek(uint32_t position) override;
    void skip(int32_t distance) override;

    // The same on 64-bit offsets, for archives beyond 4 GiB.
    uint64_t remaining64() const;
    void seek64(uint64_t position);

    platform::File& os_file() { return file_; }

private:
    [[noreturn]] void fail() const;
    int64_t checked(int64_t result) const;

    platform::File file_;
};

class file_in : public proxy_in {
public:
    explicit file_in(const std::string& path);
    // The copy shares the open file, as a copied proxy_in does.
    file_in(const file_in& other) : stream_base(), proxy_in(other) {}

    // Raises "smart_ptr<X>::operator *" as a logical error when the target is gone.
    void seek64(uint64_t position);
    uint64_t remaining64() const;
};

class file_out : public proxy_out {
public:
    explicit file_out(const std::string& path);
};
