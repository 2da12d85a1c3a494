// "var": places variable names at an address while the file compiles; the line runs nothing.
#include "game/game_core.h"
#include "game/game_script.h"
#include "scenario/command.h"

namespace {

class VarCommand : public ScriptCommand {
public:
    VarCommand() { Register("var", this); }

    // The first word is the address, the rest are the names.
    void Compile(Context&, Arg& arg) override {
        std::string address = arg.empty() ? std::string() : arg[0];
        std::vector<std::string> names;
        if (arg.size() > 1) names.assign(arg.begin() + 1, arg.end());
        game_script().Place(address, names);
    }

    void Execute(Instance&, Param&) override {}
};

VarCommand var_command;

}  // namespace
