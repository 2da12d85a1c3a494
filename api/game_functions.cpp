// The global functions over the game core's services: the window, waits and events, skip and
// auto, saved states, the read history, reset, quit and nested scenario runs.
#include <exception>
#include <string>
#include <vector>

#include "api/global_functions.h"
#include "api/script_args.h"
#include "game/game_main.h"
#include "squirrel/script_file_replacement.h"
#include "squirrel/veltra.h"

namespace global_functions {

SQInteger title(HSQUIRRELVM v) {
    GameMain::SetTitle(string_arg(v, 2).c_str());
    return 0;
}

// The placing has logged its failure already; the script sees the same text.
SQInteger def(HSQUIRRELVM v) {
    std::vector<std::string> names;
    for (SQInteger i = 3; i <= sq_gettop(v); ++i) names.push_back(string_arg(v, i));
    try {
        GameMain::PlaceVars(string_arg(v, 2), names);
    } catch (const std::exception& error) {
        return Veltra(v).Error("%s", error.what());
    }
    return 0;
}

SQInteger wait(HSQUIRRELVM v) {
    sq_pushinteger(v, GameMain::Pump(int_arg(v, 2, 0), true) ? 1 : 0);
    return 1;
}

// The code as it was, 0 to 65535; a new one other than 0 replaces it.
SQInteger event(HSQUIRRELVM v) {
    const SQInteger before = SQInteger(uint16_t(GameMain::GetEvent()));
    const int code = int_arg(v, 2, 0);
    if (code != 0) GameMain::SetEvent(int16_t(uint16_t(code)));
    sq_pushinteger(v, before);
    return 1;
}

SQInteger AccessFlag(HSQUIRRELVM v) {
    GameMain::AccessFlag(string_arg(v, 2).c_str());
    return 0;
}

// A state that cannot be written must not replace the save the script opened.
SQInteger SaveState(HSQUIRRELVM v) {
    return with_file(v, [v](sqfile_stream& out) -> SQInteger {
        const bool saved = GameMain::SaveState(out);
        if (!saved) abandon_script_file(v, 2);
        sq_pushbool(v, saved);
        return 1;
    });
}

SQInteger LoadState(HSQUIRRELVM v) {
    return with_file(v, [v](sqfile_stream& in) -> SQInteger {
        sq_pushbool(v, GameMain::LoadState(in));
        return 1;
    });
}

SQInteger SavePath(HSQUIRRELVM v) { return push_text(v, GameMain::SavePath(string_arg(v, 2))); }

SQInteger SaveDialog(HSQUIRRELVM v) {
    return push_text(v, GameMain::SaveDialog(string_arg(v, 2), string_arg(v, 3)));
}

SQInteger IsReaded(HSQUIRRELVM v) {
    sq_pushbool(v, GameMain::IsReaded(string_arg(v, 2).c_str(), int_arg(v, 3, 0)));
    return 1;
}

SQInteger ScriptEval(HSQUIRRELVM v) {
    GameMain::ScriptEval(string_arg(v, 2).c_str());
    return 0;
}

}  // namespace global_functions
