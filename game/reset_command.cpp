// "reset": ends the current play's sounds (not the system sounds), pictures and local
// variables; the global variables and the running files stay.
#include "game/game_main.h"
#include "game/section_hooks.h"
#include "scenario/command.h"

namespace {

class ResetCommand : public ScriptCommand {
public:
    ResetCommand() { Register("reset", this); }

    void Compile(Context& context, Arg&) override {
        Param param;
        context.Emit(param);
    }

    void Execute(Instance&, Param&) override {
        sound_hooks().StopAll();
        layer_hooks().Clear();
        GameMain::ScriptReset();
    }
};

ResetCommand reset_command;

}  // namespace
