// "quit": asks the game window to close; the files run on until the pump sees the quit.
#include "game/game_main.h"
#include "scenario/command.h"

namespace {

class QuitCommand : public ScriptCommand {
public:
    QuitCommand() { Register("quit", this); }

    void Compile(Context& context, Arg&) override {
        Param param;
        context.Emit(param);
    }

    void Execute(Instance&, Param&) override { GameMain::QuitGame(); }
};

QuitCommand quit_command;

}  // namespace
