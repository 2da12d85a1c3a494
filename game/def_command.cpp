// "def": names an integer constant while the file compiles; the line runs nothing.
#include "base/strings.h"
#include "game/game_core.h"
#include "game/game_script.h"
#include "scenario/command.h"

namespace {

class DefCommand : public ScriptCommand {
public:
    DefCommand() { Register("def", this); }

    // Further words are ignored; a missing value reads as 0.
    void Compile(Context&, Arg& arg) override {
        std::string name = arg.empty() ? std::string() : arg[0];
        int32_t value = arg.size() > 1 ? atol32(arg[1].c_str()) : 0;
        game_script().Define(name, value);
    }

    void Execute(Instance&, Param&) override {}
};

DefCommand def_command;

}  // namespace
