// "hold": a line that ends the step and does nothing, so that a file stays running at a known
// place. A test or benchmark binary makes its one instance, which registers the keyword.
#pragma once
#include "scenario/command.h"

namespace test {

class HoldCommand : public ScriptCommand {
public:
    HoldCommand() { Register("hold", this); }
    void Compile(Context& context, Arg&) override {
        Param param;
        context.Emit(param);
    }
    void Execute(Instance&, Param&) override {}
};

}  // namespace test
