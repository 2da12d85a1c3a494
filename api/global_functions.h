// The handlers of the global script functions, grouped by the service they reach; BindSystem
// registers them in their fixed order.
#pragma once
#include <squirrel.h>

#include "squirrel/sqfile_stream.h"

namespace global_functions {

// Own logic, or the script VM alone.
SQInteger str2num(HSQUIRRELVM v);
SQInteger Sleep(HSQUIRRELVM v);
SQInteger Save(HSQUIRRELVM v);
SQInteger Load(HSQUIRRELVM v);
SQInteger ScriptName(HSQUIRRELVM v);
SQInteger ScriptPage(HSQUIRRELVM v);

// The sound channels.
SQInteger sound(HSQUIRRELVM v);
SQInteger PlayVoice(HSQUIRRELVM v);
SQInteger StopVoice(HSQUIRRELVM v);
SQInteger FadeVoice(HSQUIRRELVM v);
SQInteger IsPlayVoice(HSQUIRRELVM v);
SQInteger MuteBGM(HSQUIRRELVM v);
SQInteger RestoreVolume(HSQUIRRELVM v);
SQInteger PlayMusic(HSQUIRRELVM v);
SQInteger StopMusic(HSQUIRRELVM v);
SQInteger VolumeMusic(HSQUIRRELVM v);

// The text tables of the folder "system".
SQInteger data(HSQUIRRELVM v);
SQInteger ini(HSQUIRRELVM v);

// The image layers.
SQInteger AssignImage(HSQUIRRELVM v);
SQInteger ClearImage(HSQUIRRELVM v);

// The game core.
SQInteger title(HSQUIRRELVM v);
SQInteger def(HSQUIRRELVM v);
SQInteger wait(HSQUIRRELVM v);
SQInteger event(HSQUIRRELVM v);
SQInteger AccessFlag(HSQUIRRELVM v);
SQInteger SaveState(HSQUIRRELVM v);
SQInteger LoadState(HSQUIRRELVM v);
SQInteger SavePath(HSQUIRRELVM v);
SQInteger SaveDialog(HSQUIRRELVM v);
SQInteger IsReaded(HSQUIRRELVM v);
SQInteger ScriptEval(HSQUIRRELVM v);

// Calls a service that takes nothing and gives nothing, or answers a bool.
template <void (*service)()>
SQInteger run(HSQUIRRELVM) {
    service();
    return 0;
}
template <bool (*service)()>
SQInteger answer(HSQUIRRELVM v) {
    sq_pushbool(v, service());
    return 1;
}

}  // namespace global_functions

// Runs `body` on a stream over the io library's file at stack index 2; -1 (the io library's
// "not a file") when the argument is none.
template <class Body>
SQInteger with_file(HSQUIRRELVM v, Body&& body) {
    SQFILE file = nullptr;
    if (SQ_FAILED(sqstd_getfile(v, 2, &file))) return -1;
    sqfile_stream stream(file);
    return body(stream);
}
