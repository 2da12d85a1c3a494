// The scenario command "system": Squirrel code compiled with the scenario (a file of the
// folder "system" named on the line, or the block that follows) and run each time the line
// is reached, its integer result becoming the command's result.
#pragma once
#include "scenario/command.h"

class SystemCommand final : public ScriptCommand {
public:
    void Compile(Context& context, Arg& arg) override;
    // Engine errors raised by the code pass on to the scenario step.
    void Execute(Instance& instance, Param& param) override;
};
