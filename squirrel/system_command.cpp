#include "squirrel/system_command.h"

#include "base/error.h"
#include "squirrel/embedding_host.h"
#include "squirrel/sq_holder.h"

void SystemCommand::Compile(Context& context, Arg& arg) {
    std::string source = context.Position();
    std::string text;
    const bool from_file = !arg.empty();
    if (from_file) {
        source += " " + arg[0];
        // A missing file still compiles (to nothing), but unlike an empty one it is logged.
        if (!read_system_text(arg[0], text))
            log_error("SystemCommand::Compile: %s: not found", source.c_str());
    } else {
        context.ReadBlock(text);
    }
    Param param;
    if (Veltra* vm = SQ_::vm()) vm->Compile(param, source.c_str(), text.c_str());
    context.Emit(param);
    if (!from_file) context.BeginSwitch();
}

void SystemCommand::Execute(Instance& instance, Param& param) {
    Veltra* vm = SQ_::vm();
    param.seek(0);
    const int result = vm ? vm->Call(param) : 0;
    // Only the instance that ran the command: the code may have replaced every file.
    instance.SetResult(result);
}
