// "call" runs a file on top of the running one, which resumes after the line (or at its own
// label given after "#"); "load" drops every running file and starts one afresh.
#include <string>

#include "base/strings.h"
#include "scenario/command.h"

namespace {

class CallCommand : public ScriptCommand {
public:
    CallCommand() { Register("call", this); }

    void Compile(Context& context, Arg& arg) override {
        std::string word = arg.empty() ? std::string() : arg[0];
        Param param;
        std::string file = string_split_first(word, "#");
        param["file"].text = string_trim(file);
        param["tag"].text = word;
        context.Emit(param);
    }

    // A tag the caller lacks raises after the callee is already running.
    void Execute(Instance& instance, Param& param) override {
        instance.Call(param["file"].text);
        instance.Goto(param["tag"].text);
    }
};

class LoadCommand : public ScriptCommand {
public:
    LoadCommand() { Register("load", this); }

    void Compile(Context& context, Arg& arg) override {
        Param param;
        param["file"].text = arg.empty() ? std::string() : arg[0];
        context.Emit(param);
    }

    void Execute(Instance& instance, Param& param) override { instance.Load(param["file"].text); }
};

CallCommand call_command;
LoadCommand load_command;

}  // namespace
