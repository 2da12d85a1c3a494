/*
 * Connects the script io library's replacement hooks to the platform's file replacement. A
 * successful begin hands out a heap record as an opaque pointer, plus a descriptor to write
 * through; commit or abandon later takes that record back and frees it, so just one of them may
 * run for each begin. Failures are logged under the path the script used.
 */
#include "squirrel/script_file_replacement.h"

#include <sqstdio.h>

#include <cerrno>
#include <memory>
#include <string>

#include "base/error.h"
#include "platform/files/file.h"
#include "platform/files/replace_file.h"
#include "platform/system/system_error.h"
#include "sq/stdlib/path_hook.h"
#include "sq/stdlib/script_file.h"

namespace {

struct pending_replacement {
    std::string script_path;
    platform::FileReplacement replacement;
    // The replacement's own descriptor, which the commit flushes and closes; the script
    // writes through a duplicate of it.
    platform::File file;
};

void report(const std::string& script_path, int error) {
    log_error("script file: %s not replaced: %s", script_path.c_str(),
              platform::system_error_text(uint32_t(error)).c_str());
}

int begin(std::string_view script_path, const std::string& os_target, void*& pending) {
    auto p = std::make_unique<pending_replacement>();
    p->script_path = std::string(script_path);
    p->file = p->replacement.begin(os_target);
    int fd = p->file.is_open() ? p->file.duplicate_descriptor() : -1;
    // On failure the record is freed on return and `pending` stays untouched, so there is nothing
    // to commit or abandon.
    if (fd < 0) {
        report(p->script_path, errno);
        return -1;
    }
    pending = p.release();
    return fd;
}

bool commit(void* pending) {
    std::unique_ptr<pending_replacement> p(static_cast<pending_replacement*>(pending));
    if (p->replacement.commit(p->file)) return true;
    report(p->script_path, errno);
    return false;
}

void abandon(void* pending, int error) {
    std::unique_ptr<pending_replacement> p(static_cast<pending_replacement*>(pending));
    p->replacement.abandon();
    // Error 0 abandons without a log line.
    if (error) report(p->script_path, error);
}

const sqstd::file_replacer replacer{&begin, &commit, &abandon};

}  // namespace

const sqstd::file_replacer& engine_file_replacer() { return replacer; }

bool abandon_script_file(HSQUIRRELVM v, SQInteger idx) {
    SQFILE file = nullptr;
    if (SQ_FAILED(sqstd_getfile(v, idx, &file))) return false;
    // The cast relies on the library's handles being script_file objects. The file stays open; the
    // mark matters at close.
    static_cast<sqstd::script_file*>(file)->abandon_on_close();
    return true;
}
