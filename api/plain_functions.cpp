// The global functions with logic of their own or needing only the script VM.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "api/global_functions.h"
#include "api/script_args.h"
#include "platform/time/idle.h"
#include "squirrel/com_sq.h"
#include "squirrel/veltra.h"

namespace global_functions {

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
SQInteger Sleep(HSQUIRRELVM v) {
    platform::SleepMs(uint32_t(std::max(int_arg(v, 2, 0), 0)));
    return 0;
}

SQInteger Save(HSQUIRRELVM v) {
    return with_file(v, [v](sqfile_stream& out) -> SQInteger {
        Veltra(v).WriteValue(out);
        return 0;
    });
}

SQInteger Load(HSQUIRRELVM v) {
    return with_file(v, [v](sqfile_stream& in) -> SQInteger {
        Veltra(v).ReadValue(in);
        return 1;
    });
}

SQInteger ScriptName(HSQUIRRELVM v) { return push_text(v, CurrentScriptName); }

SQInteger ScriptPage(HSQUIRRELVM v) {
    sq_pushinteger(v, CurrentScriptPage);
    return 1;
}

}  // namespace global_functions
