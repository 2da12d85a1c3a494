// The "file" class, the std streams, script loading and closure files.
#include <sqstdio.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sq/stdlib/closure_io.h"
#include "sq/stdlib/path_hook.h"
#include "sq/stdlib/registration.h"
#include "sq/stdlib/script_file.h"
#include "sq/stdlib/stream_methods.h"

namespace {

using sqstd::script_file;

// A file instance's stream; an owned handle is closed when the instance is released.
class file_object final : public sqstd::script_stream {
public:
    // An owned handle must not be closed or wrapped as owned elsewhere, or it would be closed
    // twice. Copying is deleted for the same reason.
    file_object(script_file* file, bool owns) : file_(file), owns_(owns) {}
    ~file_object() override {
        if (owns_) sqstd_fclose(file_);
    }
    file_object(const file_object&) = delete;
    file_object& operator=(const file_object&) = delete;

    size_t read(void* buffer, size_t n) override { return file_->read(buffer, n); }
    size_t write(const void* buffer, size_t n) override { return file_->write(buffer, n); }
    bool seek(int64_t offset, script_file::origin from) override {
        return file_->seek(offset, from);
    }
    int64_t tell() override { return file_->tell(); }
    int64_t length() override { return file_->size(); }
    bool at_end() override { return file_->at_end(); }
    bool flush() override { return file_->flush(); }
    SQFILE handle() const { return file_; }

private:
    script_file* file_;
    bool owns_;
};

file_object* file_at(HSQUIRRELVM v, SQInteger idx) {
    return static_cast<file_object*>(sqstd::tagged_stream_at(v, idx, sqstd::file_type_tag()));
}

void attach(HSQUIRRELVM v, SQInteger idx, std::unique_ptr<file_object> file) {
    sqstd::attach_stream(v, idx, sqstd::file_type_tag(), std::move(file));
}

// The result stays "" when the slot holds no string. Otherwise it points into the VM's own string,
// so use it only while that string is still referenced, for example from the stack.
const SQChar* string_at(HSQUIRRELVM v, SQInteger idx) {
    const SQChar* s = "";
    sq_getstring(v, idx, &s);
    return s;
}

// The path is taken with its length, so a zero byte inside it reaches script_file::open instead of
// cutting the path short. The file is opened before attach runs, so a failed open leaves a stream
// the instance already had in place.
SQInteger file_constructor(HSQUIRRELVM v) {
    std::string_view path(string_at(v, 2), size_t(sq_getsize(v, 2)));
    std::unique_ptr<script_file> file = script_file::open(path, string_at(v, 3));
    if (!file) return sq_throwerror(v, "cannot open file");
    attach(v, 1, std::make_unique<file_object>(file.release(), true));
    return 0;
}

// A path holding a zero byte would name a shorter path once it reaches the C library.
bool whole_path(HSQUIRRELVM v, SQInteger idx) {
    // strlen stops at the first zero byte: for "a\0b" it gives 1 against a size of 3, and the path
    // is refused.
    return std::strlen(string_at(v, idx)) == size_t(sq_getsize(v, idx));
}

bool raise_errors_at(HSQUIRRELVM v, SQInteger idx) {
    SQBool raise = SQFalse;
    // The flag is optional for scripts, so its slot is read only when the stack reaches that far;
    // a missing flag counts as false.
    if (sq_gettop(v) >= idx) sq_getbool(v, idx, &raise);
    return raise != SQFalse;
}

SQInteger io_loadfile(HSQUIRRELVM v) {
    if (!whole_path(v, 2)) return sq_throwerror(v, "cannot open the file");
    if (SQ_FAILED(sqstd_loadfile(v, string_at(v, 2), raise_errors_at(v, 3) ? SQTrue : SQFalse)))
        return SQ_ERROR;
    return 1;
}

SQInteger io_dofile(HSQUIRRELVM v) {
    if (!whole_path(v, 2)) return sq_throwerror(v, "cannot open the file");
    // sqstd_dofile expects the `this` for the call on top of the stack, so the script's own `this`
    // is copied there and the loaded file runs with it.
    sq_push(v, 1);
    if (SQ_FAILED(
            sqstd_dofile(v, string_at(v, 2), SQTrue, raise_errors_at(v, 3) ? SQTrue : SQFalse)))
        return SQ_ERROR;
    return 1;
}

SQInteger io_writeclosuretofile(HSQUIRRELVM v) {
    if (!whole_path(v, 2)) return sq_throwerror(v, "cannot open the file");
    sq_push(v, 3);
    if (SQ_FAILED(sqstd_writeclosuretofile(v, string_at(v, 2)))) return SQ_ERROR;
    return 0;
}

std::vector<SQRegFunction> file_methods() {
    std::vector<SQRegFunction> m = {{"constructor", file_constructor, 3, "xss"}};
    for (const SQRegFunction& f : sqstd::stream_methods()) m.push_back(f);
    return m;
}

// The counts include `this`, and a negative one is a minimum: -2 lets loadfile take a path alone
// or a path and a bool.
const SQRegFunction io_functions[] = {
    {"loadfile", io_loadfile, -2, ".sb"},
    {"dofile", io_dofile, -2, ".sb"},
    {"writeclosuretofile", io_writeclosuretofile, 3, ".sc"},
};

// The process's standard streams, shared by every VM and never closed here.
script_file* standard_stream(std::FILE* stream) {
    // Each wrapper is made on first use and detached from its unique_ptr, so it lives until the
    // process ends and the instances that point to it cannot outlast it.
    static script_file* in = script_file::borrow(stdin).release();
    static script_file* out = script_file::borrow(stdout).release();
    static script_file* err = script_file::borrow(stderr).release();
    return stream == stdin ? in : stream == stdout ? out : err;
}

// Holds a reference, so the string must outlive the reader. `at` never passes bytes.size().
struct memory_reader {
    const std::string& bytes;
    size_t at = 0;
};

SQInteger read_from_memory(SQUserPointer up, SQUserPointer buffer, SQInteger size) {
    auto* r = static_cast<memory_reader*>(up);
    if (size <= 0) return 0;
    // Clamping to what is left keeps the subtraction from wrapping. With 10 bytes and `at` at 8, a
    // request for 4 returns 2, and the next one returns 0.
    size_t n = std::min(size_t(size), r->bytes.size() - r->at);
    std::memcpy(buffer, r->bytes.data() + r->at, n);
    r->at += n;
    return SQInteger(n);
}

// The closure file is created only when the serialiser starts writing, so a closure it
// refuses leaves no file behind.
struct file_writer {
    std::string path;
    std::unique_ptr<script_file> file;
    bool failed = false;
};

SQInteger write_to_file(SQUserPointer up, SQUserPointer buffer, SQInteger size) {
    auto* w = static_cast<file_writer*>(up);
    // `failed` makes one failed open final: later calls return -1 without trying the path again.
    if (!w->file && !w->failed) {
        w->file = script_file::open(w->path, "wb");
        if (!w->file) w->failed = true;
    }
    if (!w->file || size < 0) return -1;
    return SQInteger(w->file->write(buffer, size_t(size)));
}

}  // namespace

// On success the new instance is left on top of the stack. On failure no file_object has been
// made, so the handle still belongs to the caller even if `own` was set.
SQRESULT sqstd_createfile(HSQUIRRELVM v, SQFILE file, SQBool own) {
    SQInteger top = sq_gettop(v);
    if (!sqstd::push_registered_class(v, sqstd::file_class_key))
        return sq_throwerror(v, "the io library is not registered");
    if (SQ_FAILED(sq_createinstance(v, -1))) {
        sq_settop(v, top);
        return SQ_ERROR;
    }
    sq_remove(v, -2);
    attach(v, -1, std::make_unique<file_object>(static_cast<script_file*>(file), own != SQFalse));
    return SQ_OK;
}

SQRESULT sqstd_getfile(HSQUIRRELVM v, SQInteger idx, SQFILE* file) {
    file_object* f = file_at(v, idx);
    if (!f) return sq_throwerror(v, "not a file");
    *file = f->handle();
    return SQ_OK;
}

SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror) {
    std::unique_ptr<script_file> file = script_file::open(filename ? filename : "", "rb");
    if (!file) return sq_throwerror(v, "cannot open the file");
    std::string bytes;
    constexpr size_t chunk = 64 * 1024;
    constexpr size_t largest = 0x7FFFFFFF;
    while (true) {
        size_t at = bytes.size();
        // Each pass but the last adds a full chunk, so `at` is a multiple of 65536. The highest
        // value let through is 0x7FFF0000, and a final short read adds at most 0xFFFF, so the
        // total still fits a signed 32-bit size.
        if (at >= largest) return sq_throwerror(v, "the file is too large");
        bytes.resize(at + chunk);
        size_t got = file->read(bytes.data() + at, chunk);
        bytes.resize(at + got);
        if (got < chunk) break;
    }
    // Two leading 0xFA bytes select the closure reader; other content is compiled as source. The
    // casts matter where char is signed, as 0xFA would then compare as -6. The reader starts at
    // offset 0, so read_closure sees these two bytes as well.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFA &&
        static_cast<unsigned char>(bytes[1]) == 0xFA) {
        memory_reader reader{bytes};
        return sqstd::read_closure(v, read_from_memory, &reader);
    }
    return sq_compilebuffer(v, bytes.data(), SQInteger(bytes.size()), filename, printerror);
}

SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror) {
    if (SQ_FAILED(sqstd_loadfile(v, filename, printerror))) return SQ_ERROR;
    // The stack is now `this`, closure. sq_call takes the pushed copy of `this` but leaves the
    // closure, which each path below removes, so the caller finds its own `this` and, if asked
    // for, the result above it.
    sq_push(v, -2);
    if (SQ_FAILED(sq_call(v, 1, retval, SQTrue))) {
        sq_pop(v, 1);
        return SQ_ERROR;
    }
    if (retval) {
        sq_remove(v, -2);
    } else {
        sq_pop(v, 1);
    }
    return SQ_OK;
}

SQRESULT sqstd_writeclosuretofile(HSQUIRRELVM v, const SQChar* filename) {
    file_writer writer{filename ? filename : "", nullptr, false};
    SQRESULT r = sqstd::write_closure(v, write_to_file, &writer);
    bool created = writer.file != nullptr;
    // A file being replaced keeps its old bytes by itself; only a new one is removed.
    bool replaced = created && writer.file->replaces_target();
    if (replaced && SQ_FAILED(r)) writer.file->abandon_on_close();
    bool closed = !created || writer.file->close();
    writer.file.reset();
    if (SQ_FAILED(r) || !closed) {
        if (created && !replaced) {
            if (std::optional<std::string> path = sqstd::map_path(writer.path, true))
                std::remove(path->c_str());
        }
        if (SQ_SUCCEEDED(r)) return sq_throwerror(v, "io error");
        return SQ_ERROR;
    }
    return SQ_OK;
}

// Expects the target table on top of the stack. The class is registered first because
// sqstd_createfile looks it up, and the table's absolute index is kept because the pushes below
// shift relative ones.
SQRESULT sqstd_register_iolib(HSQUIRRELVM v) {
    std::vector<SQRegFunction> methods = file_methods();
    SQRESULT r =
        sqstd::register_class(v, "file", sqstd::file_type_tag(), sqstd::file_class_key, methods);
    if (SQ_FAILED(r)) return r;
    SQInteger table = sq_gettop(v);
    const struct {
        const char* name;
        std::FILE* stream;
    } standard[] = {{"stdin", stdin}, {"stdout", stdout}, {"stderr", stderr}};
    for (const auto& s : standard) {
        sq_pushstring(v, s.name, -1);
        if (SQ_SUCCEEDED(sqstd_createfile(v, standard_stream(s.stream), SQFalse))) {
            sq_newslot(v, table, SQFalse);
        } else {
            sq_settop(v, table);
        }
    }
    sqstd::register_functions(v, table, io_functions);
    return SQ_OK;
}
