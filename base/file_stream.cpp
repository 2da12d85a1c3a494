/*
 * Turns the platform file's failure results into raised errors and fits its 64-bit sizes and
 * positions to the 32-bit stream interface. Calls that return a number go through checked, where a
 * negative value means failure; open and write are tested directly. The proxies at the end create
 * a file_stream and forward to it.
 */
#include "base/file_stream.h"

#include <limits>
#include <optional>

#include "base/error.h"
#include "base/path.h"
#include "platform/files/os_path.h"

file_stream::file_stream(const std::string& path, Access access) {
    // Set before anything can fail, as fail() puts name() in its message.
    set_name(path_file_name(path));
    bool writing = access == Access::write;
    std::optional<std::string> os = platform::os_path(path, writing);
    if (!os) fail();
    file_ = writing ? platform::File::open_for_writing(*os) : platform::File::open_for_reading(*os);
    if (!file_.is_open()) fail();
}

file_stream::file_stream(platform::File file, std::string name) : file_(std::move(file)) {
    set_name(std::move(name));
    if (!file_.is_open()) fail();
}

void file_stream::fail() const { throw_error("FIO error: %s", name()); }

int64_t file_stream::checked(int64_t result) const {
    if (result < 0) fail();
    return result;
}

uint32_t file_stream::read(void* buffer, uint32_t count) {
    return uint32_t(checked(file_.read(buffer, count)));
}

uint32_t file_stream::write(const void* buffer, uint32_t count) {
    if (!file_.write(buffer, count)) fail();
    return count;
}

// The check comes before the narrowing, while a failure is still negative. A 5 GiB file reports 1
// GiB here.
uint32_t file_stream::size() const { return uint32_t(checked(file_.size())); }

uint64_t file_stream::remaining64() const {
    int64_t size = checked(file_.size());
    int64_t position = checked(file_.tell());
    // A seek may have gone past the end: at position 12 of a 10-byte file the plain difference
    // would be -2, a huge count once unsigned.
    return position < size ? uint64_t(size - position) : 0;
}

uint32_t file_stream::remaining() const {
    uint64_t left = remaining64();
    // Capped rather than cut to the low bits, since exactly 4 GiB left would otherwise read as 0,
    // the end of the file.
    return left > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : uint32_t(left);
}

uint32_t file_stream::tell() const { return uint32_t(checked(file_.tell())); }

void file_stream::seek(uint32_t position) {
    checked(file_.seek(position, platform::File::Origin::begin));
}

void file_stream::skip(int32_t distance) {
    checked(file_.seek(distance, platform::File::Origin::current));
}

void file_stream::seek64(uint64_t position) {
    // A larger value would turn negative in the cast below and reach the system as a different
    // offset.
    if (position > uint64_t(std::numeric_limits<int64_t>::max())) fail();
    checked(file_.seek(int64_t(position), platform::File::Origin::begin));
}

file_in::file_in(const std::string& path) {
    // An open that fails raises inside the constructor, before the target is set.
    target.reset(new file_stream(path, file_stream::Access::read));
}

// A file_in is only ever given a file_stream as its target.
void file_in::seek64(uint64_t position) { static_cast<file_stream&>(*target).seek64(position); }

uint64_t file_in::remaining64() const { return static_cast<file_stream&>(*target).remaining64(); }

file_out::file_out(const std::string& path) {
    target.reset(new file_stream(path, file_stream::Access::write));
}
