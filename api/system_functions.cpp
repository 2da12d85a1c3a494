// The scripts' global vocabulary: native functions in the root table and the input event
// codes in the constant table. Each function reads its arguments, calls one service and
// pushes at most one result.
#include <sqstdio.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "api/native_class.h"
#include "api/script_args.h"
#include "api/script_classes.h"
#include "platform/time/idle.h"
#include "squirrel/com_sq.h"
#include "squirrel/sqfile_stream.h"

namespace {

struct Constant {
    const char* name;
    SQInteger value;
};

constexpr Constant event_codes[] = {
    {"ID_USER", 0xF000},  {"ID_OK", 0xFF01},     {"ID_DRAG", 0xFF02},  {"ID_CANCEL", 0xFF03},
    {"ID_SPACE", 0xFF04}, {"ID_CENTER", 0xFF05}, {"ID_LEFT", 0xFF06},  {"ID_RIGHT", 0xFF07},
    {"ID_UP", 0xFF08},    {"ID_DOWN", 0xFF09},   {"ID_NEXT", 0xFF0A},  {"ID_BACK", 0xFF0B},
    {"ID_MENU", 0xFF0C},  {"ID_CONFIG", 0xFF0D}, {"ID_TREE", 0xFF0E},  {"ID_KEYWORD", 0xFF0F},
    {"ID_SAVE", 0xFF10},  {"ID_LOAD", 0xFF11},   {"ID_QSAVE", 0xFF12}, {"ID_QLOAD", 0xFF13},
    {"ID_ESAVE", 0xFF14}, {"ID_ELOAD", 0xFF15},  {"ID_AUTO", 0xFF16},  {"ID_SKIP", 0xFF17},
    {"ID_SKIP2", 0xFF18}, {"ID_LOG", 0xFF19},    {"ID_RESET", 0xFF1A}, {"ID_QUIT", 0xFF1B},
    {"ID_HIDE", 0xFF1C},  {"ID_FUNC", 0xFF20},
};

// strtol with base 0, parsed in 64 bits and saturated to the scripts' 32-bit integers.
SQInteger str2num(HSQUIRRELVM v) {
    const std::string text = string_arg(v, 2);
    const long long parsed = std::strtoll(text.c_str(), nullptr, 0);
    const long long low = std::numeric_limits<int32_t>::min();
    const long long high = std::numeric_limits<int32_t>::max();
    sq_pushinteger(v, SQInteger(std::clamp(parsed, low, high)));
    return 1;
}

// No messages are handled meanwhile; a negative time sleeps not at all.
SQInteger sleep(HSQUIRRELVM v) {
    platform::SleepMs(uint32_t(std::max(int_arg(v, 2, 0), 0)));
    return 0;
}

// Runs `body` on a stream over the io library's file at index 2; -1 ("not a file") when the
// argument is none.
template <class Body>
SQInteger with_file(HSQUIRRELVM v, Body&& body) {
    SQFILE file = nullptr;
    if (SQ_FAILED(sqstd_getfile(v, 2, &file))) return -1;
    sqfile_stream stream(file);
    return body(stream);
}

SQInteger save(HSQUIRRELVM v) {
    return with_file(v, [v](sqfile_stream& out) -> SQInteger {
        Veltra(v).WriteValue(out);
        return 0;
    });
}

SQInteger load(HSQUIRRELVM v) {
    return with_file(v, [v](sqfile_stream& in) -> SQInteger {
        Veltra(v).ReadValue(in);
        return 1;
    });
}

SQInteger script_name(HSQUIRRELVM v) {
    sq_pushstring(v, CurrentScriptName.data(), SQInteger(CurrentScriptName.size()));
    return 1;
}

SQInteger script_page(HSQUIRRELVM v) {
    sq_pushinteger(v, CurrentScriptPage);
    return 1;
}

}  // namespace

void BindSystem(HSQUIRRELVM v) {
    Veltra vm(v);
    Veltra::Section section(v);
    sq_pushroottable(v);
    const SQInteger root = sq_gettop(v);
    sq_setprintfunc(v, &Veltra::Print);
    const NativeMethod functions[] = {
        {"str2num", &str2num, ".s", SQ_MATCHTYPEMASKSTRING},
        {"Sleep", &sleep, ".i", SQ_MATCHTYPEMASKSTRING},
        {"Save", &save, ".x.", SQ_MATCHTYPEMASKSTRING},
        {"Load", &load, ".x", SQ_MATCHTYPEMASKSTRING},
        {"ScriptName", &script_name, ".", SQ_MATCHTYPEMASKSTRING},
        {"ScriptPage", &script_page, ".", SQ_MATCHTYPEMASKSTRING},
    };
    for (const NativeMethod& f : functions) vm.Func(root, f.name, f.function, f.mask, f.params);
    sq_pushconsttable(v);
    const SQInteger constants = sq_gettop(v);
    for (const Constant& c : event_codes) vm.BindInt(constants, c.name, c.value);
}
