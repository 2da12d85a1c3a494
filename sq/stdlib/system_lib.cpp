#include <fcntl.h>
#include <sqstdsystem.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "sq/stdlib/path_hook.h"
#include "sq/stdlib/registration.h"

namespace {

double monotonic_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Taken while the program starts; clock() counts wall time from here, as the scripts
// expect of it (the C clock() of this platform would count processor time instead).
const double process_start = monotonic_seconds();

const SQChar* string_at(HSQUIRRELVM v, SQInteger idx) {
    const SQChar* s = "";
    sq_getstring(v, idx, &s);
    return s;
}

SQInteger system_getenv(HSQUIRRELVM v) {
    const char* value = std::getenv(string_at(v, 2));
    if (!value) return 0;
    sq_pushstring(v, value, -1);
    return 1;
}

// The command's exit status; -1 when it could not run or did not exit normally.
SQInteger system_system(HSQUIRRELVM v) {
    int status = std::system(string_at(v, 2));
    sq_pushinteger(v, status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 1;
}

SQInteger system_clock(HSQUIRRELVM v) {
    sq_pushfloat(v, static_cast<SQFloat>(monotonic_seconds() - process_start));
    return 1;
}

// 32 bits, as the scripts have always had it: wraps in 2038.
SQInteger system_time(HSQUIRRELVM v) {
    sq_pushinteger(v, static_cast<SQInteger>(static_cast<uint32_t>(::time(nullptr))));
    return 1;
}

void set_slot(HSQUIRRELVM v, const char* name, int value) {
    sq_pushstring(v, name, -1);
    sq_pushinteger(v, value);
    sq_newslot(v, -3, SQFalse);
}

SQInteger system_date(HSQUIRRELVM v) {
    time_t t = ::time(nullptr);
    SQInteger top = sq_gettop(v);
    if (top >= 2) {
        SQInteger given = 0;
        sq_getinteger(v, 2, &given);
        t = time_t(given);
    }
    SQInteger format = 'l';
    if (top >= 3) sq_getinteger(v, 3, &format);
    tm parts{};
    bool ok;
    if (format == 'u') {
        ok = gmtime_r(&t, &parts) != nullptr;
    } else if (format == 'l') {
        ok = localtime_r(&t, &parts) != nullptr;
    } else {
        return sq_throwerror(v, "invalid date format");
    }
    if (!ok) return sq_throwerror(v, "crt api failure");
    sq_newtable(v);
    set_slot(v, "sec", parts.tm_sec);
    set_slot(v, "min", parts.tm_min);
    set_slot(v, "hour", parts.tm_hour);
    set_slot(v, "day", parts.tm_mday);
    set_slot(v, "month", parts.tm_mon);
    set_slot(v, "year", parts.tm_year + 1900);
    set_slot(v, "wday", parts.tm_wday);
    set_slot(v, "yday", parts.tm_yday);
    return 1;
}

// The whole string, zero bytes included, so that the path mapping refuses such a path rather
// than the C library seeing a shorter one.
std::string_view path_at(HSQUIRRELVM v, SQInteger idx) {
    return std::string_view(string_at(v, idx), size_t(sq_getsize(v, idx)));
}

SQInteger system_remove(HSQUIRRELVM v) {
    std::optional<std::string> path = sqstd::map_path(path_at(v, 2), false);
    if (!path || std::remove(path->c_str()) != 0) return sq_throwerror(v, "remove() failed");
    return 0;
}

// Never replaces an existing file: the platform the scripts were written for refused to.
bool rename_without_replacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (access(to.c_str(), F_OK) == 0) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

SQInteger system_rename(HSQUIRRELVM v) {
    std::optional<std::string> from = sqstd::map_path(path_at(v, 2), false);
    std::optional<std::string> to = sqstd::map_path(path_at(v, 3), true);
    if (!from || !to || !rename_without_replacing(*from, *to))
        return sq_throwerror(v, "rename() failed");
    return 0;
}

const SQRegFunction system_functions[] = {
    {"getenv", system_getenv, 2, ".s"},  {"system", system_system, 2, ".s"},
    {"clock", system_clock, 1, nullptr}, {"time", system_time, 1, nullptr},
    {"date", system_date, -1, ".nn"},    {"remove", system_remove, 2, ".s"},
    {"rename", system_rename, 3, ".ss"},
};

}  // namespace

SQRESULT sqstd_register_systemlib(HSQUIRRELVM v) {
    sqstd::register_functions(v, -1, system_functions);
    return SQ_OK;
}
