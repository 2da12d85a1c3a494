/*
 * Opens a stream over the replacement's temporary file and, on commit, hands that stream's file
 * back to the replacement.
 */
#include "base/file_replace.h"

#include <optional>

#include "base/error.h"
#include "base/file_stream.h"
#include "base/path.h"
#include "platform/files/os_path.h"

file_replace_out::file_replace_out(const std::string& path) {
    std::string name = path_file_name(path);
    std::optional<std::string> os = platform::os_path(path, true);
    if (!os) throw_error("FIO error: %s", name.c_str());
    // The stream bears the target's name, so a failure on the temporary file is reported under it.
    stream_ = new file_stream(replacement_.begin(*os), name);
    target.reset(stream_);
}

file_replace_out::~file_replace_out() = default;

void file_replace_out::commit() {
    if (!replacement_.commit(stream_->os_file())) throw_error("FIO error: %s", stream_->name());
}
