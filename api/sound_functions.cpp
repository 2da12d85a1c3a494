// The global functions over the sound channels.
#include "api/global_functions.h"
#include "api/script_args.h"
#include "sound/sound_state.h"

namespace global_functions {

namespace {

// The service is a template argument, so each use becomes a handler of its own. The text is a
// temporary that dies when the call ends, so the pointer must not be kept.
template <void (*service)(const char*)>
SQInteger run_named(HSQUIRRELVM v) {
    service(string_arg(v, 2).c_str());
    return 0;
}

}  // namespace

SQInteger sound(HSQUIRRELVM v) { return run_named<&SoundState::PlaySystem>(v); }
SQInteger PlayVoice(HSQUIRRELVM v) { return run_named<&SoundState::PlayVoice>(v); }
SQInteger StopVoice(HSQUIRRELVM v) { return run<&SoundState::StopVoice>(v); }
SQInteger FadeVoice(HSQUIRRELVM v) { return run<&SoundState::FadeVoice>(v); }
SQInteger MuteBGM(HSQUIRRELVM v) { return run<&SoundState::MuteBGM>(v); }
SQInteger RestoreVolume(HSQUIRRELVM v) { return run<&SoundState::RestoreVolume>(v); }
SQInteger StopMusic(HSQUIRRELVM v) { return run<&SoundState::StopMusic>(v); }

SQInteger IsPlayVoice(HSQUIRRELVM v) { return answer<&SoundState::IsPlayVoice>(v); }

// PlayMusic("a") passes false and 100. The second argument counts only as a bool, so an integer 1
// there still gives false.
SQInteger PlayMusic(HSQUIRRELVM v) {
    SoundState::PlayMusic(string_arg(v, 2).c_str(), bool_arg(v, 3, false), int_arg(v, 4, 100));
    return 0;
}

// A missing or non-numeric argument gives 0 here, not the 100 of PlayMusic.
SQInteger VolumeMusic(HSQUIRRELVM v) {
    SoundState::VolumeMusic(int_arg(v, 2, 0));
    return 0;
}

}  // namespace global_functions
