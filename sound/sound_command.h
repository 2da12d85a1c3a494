// The scenario commands "bgm", "env", "se", "voice" and "sound", one per channel. At compile
// time the words become a file name, a loop flag, an expression volume, a pan and a fade time;
// at run time the command plays the file on its channel, or without a name changes the running
// sound's expression or pan, or stops the channel.
#pragma once
#include <cstdint>
#include <string>

#include "scenario/command.h"

class SoundCommand : public ScriptCommand {
public:
    SoundCommand(const char* keyword, bool loops, int channel, const char* folder,
                 int default_expression);

    void Compile(Context& context, Arg& words) override;
    void Execute(Instance& instance, Param& param) override;

    // The record Compile emits, built from the words alone.
    void Parse(const Arg& words, Param& param) const;

private:
    const bool loops_;
    const int channel_;
    const std::string folder_;
    const int default_expression_;
};
