// The C face of script_file: an SQFILE is a script_file the caller owns until
// sqstd_fclose.
#include <sqstdio.h>

#include "sq/stdlib/script_file.h"

using sqstd::script_file;

namespace {

script_file* file_of(SQFILE f) { return static_cast<script_file*>(f); }

}  // namespace

SQFILE sqstd_fopen(const SQChar* filename, const SQChar* mode) {
    if (!filename || !mode) return nullptr;
    // release() detaches the object from its unique_ptr, so it outlives this call and only
    // sqstd_fclose deletes it; an empty pointer comes out as a null handle.
    return script_file::open(filename, mode).release();
}

SQInteger sqstd_fread(SQUserPointer buf, SQInteger size, SQInteger count, SQFILE file) {
    if (!file || size <= 0 || count <= 0) return 0;
    size_t bytes = size_t(size) * size_t(count);
    // The division reports whole elements only: 10 bytes read with size 4 return 2.
    return SQInteger(file_of(file)->read(buf, bytes) / size_t(size));
}

SQInteger sqstd_fwrite(const SQUserPointer buf, SQInteger size, SQInteger count, SQFILE file) {
    if (!file || size <= 0 || count <= 0) return 0;
    size_t bytes = size_t(size) * size_t(count);
    return SQInteger(file_of(file)->write(buf, bytes) / size_t(size));
}

SQInteger sqstd_fseek(SQFILE file, SQInteger offset, SQInteger origin) {
    if (!file) return -1;
    script_file::origin from;
    switch (origin) {
        case SQ_SEEK_SET:
            from = script_file::origin::begin;
            break;
        case SQ_SEEK_CUR:
            from = script_file::origin::current;
            break;
        case SQ_SEEK_END:
            from = script_file::origin::end;
            break;
        default:
            // An unknown origin fails here, before the file is touched.
            return -1;
    }
    return file_of(file)->seek(offset, from) ? 0 : -1;
}

SQInteger sqstd_ftell(SQFILE file) { return file ? SQInteger(file_of(file)->tell()) : -1; }

SQInteger sqstd_fflush(SQFILE file) { return file && file_of(file)->flush() ? 0 : -1; }

SQInteger sqstd_fclose(SQFILE file) {
    if (!file) return -1;
    // Taking ownership back deletes the object on return whether or not close() succeeds, so the
    // handle is dead even after a -1 result.
    std::unique_ptr<script_file> owner(file_of(file));
    return owner->close() ? 0 : -1;
}

// A null handle counts as being at the end, so a script-style loop that reads until end of file
// stops.
SQInteger sqstd_feof(SQFILE file) { return !file || file_of(file)->at_end() ? 1 : 0; }
