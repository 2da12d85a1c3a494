// Output that replaces a file whole: the bytes go to a temporary file beside the target, and
// only commit puts them in the target's place. Until then, and whenever anything fails, the
// target keeps its old bytes and the temporary file is removed. Raises "FIO error: <file
// name>" as file_out does.
#pragma once
#include <string>

#include "base/proxy_stream.h"
#include "platform/files/replace_file.h"

class file_stream;

class file_replace_out : public proxy_out {
public:
    // `path` is an engine path.
    explicit file_replace_out(const std::string& path);
    // Abandons unless committed.
    ~file_replace_out() override;

    void commit();

private:
    platform::FileReplacement replacement_;
    file_stream* stream_ = nullptr;
};
