#include "sq/stdlib/script_file.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "sq/stdlib/path_hook.h"

namespace sqstd {
namespace {

constexpr int eof_mark = 0x1A;

struct parsed_mode {
    char kind = 0;  // r, w or a
    bool plus = false;
    bool binary = false;
};

// The C fopen grammar: one of r, w, a, then '+', 'b' and 't' each at most once.
bool parse_mode(std::string_view mode, parsed_mode& out) {
    if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
    out.kind = mode[0];
    bool seen_b = false, seen_t = false;
    // 'b' and 't' also exclude each other: "rb+" passes, "rbt" and "r++" are refused.
    for (char c : mode.substr(1)) {
        if (c == '+' && !out.plus) {
            out.plus = true;
        } else if (c == 'b' && !seen_b && !seen_t) {
            seen_b = true;
        } else if (c == 't' && !seen_t && !seen_b) {
            seen_t = true;
        } else {
            return false;
        }
    }
    out.binary = seen_b;
    return true;
}

// "a+" in text mode removed a final end-of-file mark before appending, so that the
// appended text stays readable; plain "a" left it (and the text behind it unreadable).
void drop_final_eof_mark(std::FILE* stream) {
    // Fails on an empty file, which has no last byte to look at.
    if (fseeko(stream, -1, SEEK_END) != 0) return;
    int last = getc(stream);
    if (last == eof_mark) {
        // Having read the last byte, the position equals the size: in a 10-byte file the mark sits
        // at offset 9, and cutting to 9 removes just that byte.
        off_t size = ftello(stream);
        if (size > 0) (void)!ftruncate(fileno(stream), size - 1);
    }
    // Re-reads the end from the system, which also drops the buffered mark.
    fseeko(stream, 0, SEEK_END);
}

// Only a regular file of its own (not a link) is worth keeping whole: a missing target has
// nothing to keep and is created at once, so a script may read it while its writer lives,
// and FIFOs and devices are no files to rename over.
bool worth_replacing_whole(const parsed_mode& m, const std::string& os_path) {
    struct stat info {};
    return m.kind == 'w' && ::lstat(os_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

script_file::script_file(std::FILE* stream, bool owned, bool text, bool readable)
    : stream_(stream), owned_(owned), text_(text), readable_(readable) {}

std::unique_ptr<script_file> script_file::open(std::string_view path, std::string_view mode) {
    parsed_mode m;
    if (!parse_mode(mode, m)) return nullptr;
    std::optional<std::string> os_path = map_path(path, m.kind != 'r');
    if (!os_path) return nullptr;
    std::string c_mode(1, m.kind);
    if (m.plus) c_mode += '+';
    c_mode += 'b';
    const file_replacer* replacer = installed_file_replacer();
    void* pending = nullptr;
    std::FILE* stream = nullptr;
    if (replacer && worth_replacing_whole(m, *os_path)) {
        int fd = replacer->begin(path, *os_path, pending);
        if (fd < 0) return nullptr;
        stream = fdopen(fd, c_mode.c_str());
        if (!stream) {
            int error = errno;
            ::close(fd);
            replacer->abandon(pending, error);
            return nullptr;
        }
    } else {
        stream = std::fopen(os_path->c_str(), c_mode.c_str());
        if (!stream) return nullptr;
    }
    bool text = !m.binary;
    if (text && m.kind == 'a' && m.plus) drop_final_eof_mark(stream);
    std::unique_ptr<script_file> file(new script_file(stream, true, text, m.kind == 'r' || m.plus));
    if (pending) {
        file->replacer_ = replacer;
        file->pending_ = pending;
    }
    return file;
}

std::unique_ptr<script_file> script_file::borrow(std::FILE* stream) {
    return std::unique_ptr<script_file>(new script_file(stream, false, false, true));
}

script_file::~script_file() { close(); }

bool script_file::close() {
    if (!stream_) return true;
    std::FILE* stream = stream_;
    stream_ = nullptr;
    if (!owned_) return std::fflush(stream) == 0;
    // A write error may have been cleared from the stream since (at_end clears it).
    if (std::ferror(stream)) note_failure();
    bool closed = std::fclose(stream) == 0;
    int close_error = errno;
    return finish_replacement(closed, close_error);
}

bool script_file::finish_replacement(bool closed, int close_error) {
    if (!pending_) return closed;
    void* pending = pending_;
    pending_ = nullptr;
    int error = first_error_ ? first_error_ : closed ? 0 : close_error ? close_error : EIO;
    if (error) {
        replacer_->abandon(pending, error);
        return false;
    }
    if (abandon_) {
        replacer_->abandon(pending, 0);
        return true;
    }
    return replacer_->commit(pending);
}

void script_file::note_failure() {
    if (!first_error_) first_error_ = errno ? errno : EIO;
}

// C stdio needs a positioning call between reading and writing on the same stream.
void script_file::prepare(bool for_write) {
    last_op wanted = for_write ? last_op::write : last_op::read;
    // Seeking by zero meets that rule without moving. After a real seek `last_` is none and no
    // extra call is needed.
    if (last_ != last_op::none && last_ != wanted) fseeko(stream_, 0, SEEK_CUR);
    last_ = wanted;
}

size_t script_file::read(void* buffer, size_t bytes) {
    if (!stream_ || bytes == 0 || stopped_at_eof_mark_) return 0;
    prepare(false);
    auto* out = static_cast<unsigned char*>(buffer);
    if (!text_) return std::fread(out, 1, bytes, stream_);
    size_t n = 0;
    while (n < bytes) {
        // The unlocked calls skip stdio's locking for each byte, so no other thread may use the
        // stream meanwhile.
        int c = getc_unlocked(stream_);
        if (c == EOF) break;
        if (c == eof_mark) {
            // Put back so that tell() reports the offset of the mark, not the one behind it.
            ungetc(c, stream_);
            stopped_at_eof_mark_ = true;
            break;
        }
        if (c == '\r') {
            // Looks ahead even when the buffer has room for one byte only, so a CR LF pair is
            // never split between two reads. A lone CR is delivered as it is.
            int next = getc_unlocked(stream_);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                ungetc(next, stream_);
            }
        }
        out[n++] = static_cast<unsigned char>(c);
    }
    return n;
}

size_t script_file::write(const void* buffer, size_t bytes) {
    if (!stream_ || bytes == 0) return 0;
    prepare(true);
    auto* in = static_cast<const unsigned char*>(buffer);
    size_t n = 0;
    if (!text_) {
        n = std::fwrite(in, 1, bytes, stream_);
    } else {
        for (; n < bytes; ++n) {
            if (in[n] == '\n' && putc_unlocked('\r', stream_) == EOF) break;
            if (putc_unlocked(in[n], stream_) == EOF) break;
        }
    }
    if (n < bytes) note_failure();
    return n;
}

bool script_file::seek(int64_t offset, origin from) {
    if (!stream_) return false;
    int whence = from == origin::begin ? SEEK_SET : from == origin::current ? SEEK_CUR : SEEK_END;
    if (fseeko(stream_, static_cast<off_t>(offset), whence) != 0) return false;
    // Cleared only once the seek has succeeded; after a failed one, reads remain stopped.
    stopped_at_eof_mark_ = false;
    last_ = last_op::none;
    return true;
}

int64_t script_file::tell() const {
    if (!stream_) return -1;
    return ftello(stream_);
}

int64_t script_file::size() {
    if (!stream_) return -1;
    off_t here = ftello(stream_);
    if (here < 0 || fseeko(stream_, 0, SEEK_END) != 0) return -1;
    off_t end = ftello(stream_);
    // Returns to the old position, which is why a stop at the end-of-file mark stays valid here.
    fseeko(stream_, here, SEEK_SET);
    last_ = last_op::none;
    return end;
}

bool script_file::at_end() {
    if (!stream_ || stopped_at_eof_mark_) return true;
    // A write-only stream can't be probed by reading a byte, so positions are compared instead.
    if (!readable_) return tell() >= size();
    prepare(false);
    int c = getc_unlocked(stream_);
    if (c == EOF) {
        // The probe set the stream's end-of-file flag; left set, it could keep later reads from
        // seeing data added since.
        clearerr(stream_);
        return true;
    }
    ungetc(c, stream_);
    if (text_ && c == eof_mark) {
        // Remembered so that the next read returns at once.
        stopped_at_eof_mark_ = true;
        return true;
    }
    return false;
}

bool script_file::flush() {
    if (!stream_) return false;
    if (std::fflush(stream_) == 0) return true;
    note_failure();
    return false;
}

}  // namespace sqstd
