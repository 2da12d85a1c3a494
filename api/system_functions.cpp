// The scripts' global vocabulary: native functions in the root table and the input event
// codes in the constant table. Each function reads its arguments, calls one service and
// pushes at most one result.
#include "api/global_functions.h"
#include "api/native_class.h"
#include "api/script_classes.h"
#include "game/game_main.h"

namespace {

struct Constant {
    const char* name;
    SQInteger value;
};

// The values are written out, not counted, so a new entry shifts no other. The run from ID_OK
// (0xFF01) to ID_HIDE (0xFF1C) has no gaps; ID_FUNC stands apart at 0xFF20 and ID_USER at 0xF000.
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

}  // namespace

void BindSystem(HSQUIRRELVM v) {
    Veltra vm(v);
    // Puts the stack back to its earlier top on leaving, so the tables pushed below are not popped
    // by hand.
    Veltra::Section section(v);
    sq_pushroottable(v);
    // An absolute index stays right while later pushes change what -1 means.
    const SQInteger root = sq_gettop(v);
    sq_setprintfunc(v, &Veltra::Print);
    using namespace global_functions;
    // The argument count then follows from the mask, whose leading "." accepts a calling
    // environment of any type. A negative count is a minimum that includes that environment:
    // "event" with -1 may come without its number, "PlayMusic" with -2 needs only its string, and
    // "def" with -3 needs both strings.
    constexpr SQInteger exact = SQ_MATCHTYPEMASKSTRING;
    // run and answer take the GameMain function as a template argument, so such an entry needs no
    // wrapper written for it.
    const NativeMethod functions[] = {
        {"title", &title, ".s", exact},
        {"def", &def, ".ss", -3},
        {"wait", &wait, ".i", exact},
        {"data", &data, ".s", exact},
        {"ini", &ini, ".s", exact},
        {"str2num", &str2num, ".s", exact},
        {"sound", &sound, ".s", exact},
        {"event", &event, ".i", -1},
        {"Sleep", &Sleep, ".i", exact},
        {"AccessFlag", &AccessFlag, ".s", exact},
        {"PlayVoice", &PlayVoice, ".s", exact},
        {"StopVoice", &StopVoice, ".", exact},
        {"FadeVoice", &FadeVoice, ".", exact},
        {"IsPlayVoice", &IsPlayVoice, ".", exact},
        {"MuteBGM", &MuteBGM, ".", exact},
        {"RestoreVolume", &RestoreVolume, ".", exact},
        {"RestoreScreen", &run<&GameMain::RestoreScreen>, ".", exact},
        {"PlayMusic", &PlayMusic, ".sbi", -2},
        {"StopMusic", &StopMusic, ".", exact},
        {"VolumeMusic", &VolumeMusic, ".i", exact},
        {"AssignImage", &AssignImage, ".s", exact},
        {"ClearImage", &ClearImage, ".", exact},
        {"SwitchSkip", &run<&GameMain::SwitchSkip>, ".", exact},
        {"SwitchAuto", &run<&GameMain::SwitchAuto>, ".", exact},
        {"InSkip", &answer<&GameMain::InSkip>, ".", exact},
        {"InAuto", &answer<&GameMain::InAuto>, ".", exact},
        {"InRestore", &answer<&GameMain::InRestore>, ".", exact},
        {"CancelSkip", &run<&GameMain::CancelSkip>, ".", exact},
        {"CancelAuto", &run<&GameMain::CancelAuto>, ".", exact},
        {"Save", &Save, ".x.", exact},
        {"Load", &Load, ".x", exact},
        {"SaveState", &SaveState, ".x", exact},
        {"LoadState", &LoadState, ".x", exact},
        {"SavePath", &SavePath, ".s", exact},
        {"SaveDialog", &SaveDialog, ".ss", exact},
        {"ScriptName", &ScriptName, ".", exact},
        {"ScriptPage", &ScriptPage, ".", exact},
        {"IsReaded", &IsReaded, ".si", exact},
        {"ResetGame", &run<&GameMain::ResetGame>, ".", exact},
        {"QuitGame", &run<&GameMain::QuitGame>, ".", exact},
        {"ScriptReset", &run<&GameMain::ScriptReset>, ".", exact},
        {"ScriptEval", &ScriptEval, ".s", exact},
    };
    for (const NativeMethod& f : functions) vm.Func(root, f.name, f.function, f.mask, f.params);
    // Squirrel resolves constants while it compiles, so this has to run before any script that
    // uses an ID_ name is compiled.
    sq_pushconsttable(v);
    const SQInteger constants = sq_gettop(v);
    for (const Constant& c : event_codes) vm.BindInt(constants, c.name, c.value);
}
