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
