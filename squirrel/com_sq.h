// Scenario commands that the scripts define by assigning functions on the root object "com".
// Each name keeps one command object for the whole process, since the command registry holds
// its address; assigning again replaces only the stored function.
#pragma once
#include <squirrel.h>

#include <map>
#include <string>

#include "base/buffer_io.h"
#include "scenario/command.h"

class ComSQ {
public:
    class Function final : public ScriptCommand {
    public:
        void Compile(Context& context, Arg& arg) override;
        void Execute(Instance& instance, Param& param) override;

        // The function's record, written from position 0; a shorter record leaves the older
        // tail behind it, which is never read.
        buffer_io bytes;
        // The function has an items parameter besides args (more than two with `this`).
        bool takes_items = false;
        // False until a script assigns the name on the current VM.
        bool assigned = false;
    };

    // Name to command; entries are never removed.
    static std::map<std::string, Function>& Functions();

    // The "_set" metamethod (instance, name, function or integer).
    static SQInteger Set(HSQUIRRELVM v);
    // The "_get" metamethod (instance, name): the stored function, or null for an integer.
    static SQInteger Get(HSQUIRRELVM v);

    // For a fresh VM: every entry forgets its function, and its command runs nothing.
    static void EmptyAll();
};

// The scenario file and text-block counter of the last script-defined command that ran.
extern std::string CurrentScriptName;
extern int CurrentScriptPage;
