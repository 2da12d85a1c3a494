/*
 * Test commands register under script names and write what they see into one shared transcript.
 * Compile turns a line's arguments into a Param and emits it; when the call runs, Execute reads
 * the values back and records them or acts on the running instance. The command objects are static
 * and register in their constructors, so they are in place before main starts the tests.
 */
#include "tests/scenario/support/stub_commands.h"

#include "base/saved_string.h"
#include "scenario/command.h"
#include "scenario/script.h"

namespace test {

Transcript& transcript() {
    static Transcript instance;
    return instance;
}

namespace {

// Arguments travel as saved strings in the raw bytes of the call.
class RecordingCommand : public ScriptCommand {
public:
    // The label is kept apart from the name because the text command has the empty name but
    // records as "text".
    RecordingCommand(const char* name, const char* label) : label_(label) { Register(name, this); }

    void Compile(Context& context, Arg& arg) override {
        if (label_ == "text") transcript().pages.push_back(context.Page());
        Param param;
        for (const std::string& word : arg) write_string(param, word);
        context.Emit(param);
    }

    void Execute(Instance&, Param& param) override {
        std::string record = label_ + "(";
        bool first = true;
        // No argument count is stored: strings are read until the bytes run out, so a call without
        // arguments records as mode().
        while (param.remaining() > 0) {
            if (!first) record += ",";
            record += "\"" + read_string(param) + "\"";
            first = false;
        }
        transcript().records.push_back(record + ")");
    }

private:
    std::string label_;
};

class SelCommand : public ScriptCommand {
public:
    SelCommand() { Register("sel", this); }

    void Compile(Context& context, Arg& arg) override {
        Param param;
        param["n"].number = arg.empty() ? 0 : std::stoi(arg[0]);
        context.Emit(param);
        // Begun after the call is emitted, so the result is set by the time the case lines test
        // it.
        context.BeginSwitch();
    }

    void Execute(Instance& instance, Param& param) override {
        instance.SetResult(param["n"].number);
    }
};

class SaveCommand : public ScriptCommand {
public:
    SaveCommand() { Register("save", this); }

    void Compile(Context& context, Arg&) override {
        Param param;
        context.Emit(param);
    }

    void Execute(Instance& instance, Param&) override {
        buffer_io out;
        // A failed cast to a reference throws std::bad_cast, as it would for a TestState, which
        // belongs to no VM.
        dynamic_cast<Script::Inst&>(instance).owner().Save(out);
        transcript().last_save.assign(out.bytes().begin(), out.bytes().end());
        transcript().records.push_back("save");
    }
};

class ReloadCommand : public ScriptCommand {
public:
    ReloadCommand() { Register("reload", this); }

    void Compile(Context& context, Arg& arg) override {
        Param param;
        param["file"].text = arg.empty() ? std::string() : arg[0];
        context.Emit(param);
    }

    // The instance is gone from the VM after the load, but must still be usable here.
    void Execute(Instance& instance, Param& param) override {
        instance.Load(param["file"].text);
        instance.SetResult(1);
    }
};

RecordingCommand text_command("", "text");
RecordingCommand mode_command("mode", "mode");
RecordingCommand macro_command("macro", "macro");
RecordingCommand rec_command("rec", "rec");
SelCommand sel_command;
SaveCommand save_command;
ReloadCommand reload_command;

}  // namespace
}  // namespace test
