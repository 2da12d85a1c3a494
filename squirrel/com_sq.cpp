/*
 * Lets scripts define scenario commands through the "com" object. ComSQ::Set serializes a script
 * closure into the bytes of a named Function and registers that Function as a command; Compile
 * then turns a scenario line into numbered parameters, and Execute rebuilds the texts from them
 * and calls the closure from its bytes. The bytes have a position shared by readers and writers,
 * so each use here seeks to 0 first.
 */
#include "squirrel/com_sq.h"

#include <string>

#include "platform/system/never_destroyed.h"
#include "squirrel/embedding_host.h"
#include "squirrel/sq_holder.h"

std::string CurrentScriptName;
int CurrentScriptPage = 0;

namespace {

constexpr uint8_t null_record[4] = {0x01, 0x00, 0x00, 0x01};

// Takes the length from the VM, so zero bytes inside the string survive. A value that is not a
// string gives an empty one.
std::string string_at(HSQUIRRELVM v, SQInteger index) {
    const SQChar* text = "";
    if (SQ_FAILED(sq_getstring(v, index, &text))) return std::string();
    return std::string(text, size_t(sq_getsize(v, index)));
}

// The words or lines of a call, from the keys prefix0, prefix1, ...
Veltra::Strings numbered_texts(ScriptCommand::Param& param, char prefix, int32_t count) {
    Veltra::Strings texts;
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(param[(prefix + std::to_string(i)).c_str()].text);
    return texts;
}

void set_numbered_texts(ScriptCommand::Param& param, char prefix, const ScriptCommand::Arg& texts) {
    for (size_t i = 0; i < texts.size(); ++i)
        param[(prefix + std::to_string(i)).c_str()].text = texts[i];
}

SQInteger do_nothing(HSQUIRRELVM) { return 0; }

}  // namespace

// Registration keeps the address of a map entry, which std::map leaves in place when others are
// added. Erasing an entry would leave that address dangling, which is why EmptyAll resets entries
// instead.
std::map<std::string, ComSQ::Function>& ComSQ::Functions() {
    static platform::NeverDestroyed<std::map<std::string, Function>> functions;
    return functions.get();
}

void ComSQ::EmptyAll() {
    for (auto& [name, function] : Functions()) {
        function.bytes.seek(0);
        function.bytes.write(null_record, sizeof null_record);
        function.takes_items = false;
        function.assigned = false;
    }
}

SQInteger ComSQ::Set(HSQUIRRELVM v) {
    const std::string name = string_at(v, 2);
    Function& function = Functions()[name];
    function.assigned = true;
    // Any other accepted value, such as an integer, only marks the name as assigned.
    if (sq_gettype(v, 3) != OT_CLOSURE) return 0;
    SQUnsignedInteger params = 0;
    SQUnsignedInteger free_variables = 0;
    sq_getclosureinfo(v, 3, &params, &free_variables);
    // The count includes the hidden this: function(args) has 2 and takes no items, function(args,
    // items) has 3 and does.
    function.takes_items = params > 2;
    Veltra vm(v);
    Veltra::Section section(v);
    sq_push(v, 3);
    function.bytes.seek(0);
    vm.WriteValue(function.bytes);
    ScriptCommand::Register(name, &function);
    return 0;
}

SQInteger ComSQ::Get(HSQUIRRELVM v) {
    Veltra vm(v);
    const std::string name = string_at(v, 2);
    auto found = Functions().find(name);
    // EmptyAll leaves the entries in the map, so finding the name is not enough.
    if (found == Functions().end() || !found->second.assigned)
        return vm.Error("unknown command %s", name.c_str());
    found->second.bytes.seek(0);
    vm.ReadValue(found->second.bytes);
    return 1;
}

void ComSQ::Function::Compile(Context& context, Arg& arg) {
    Param param;
    param["n"].text = context.FileName();
    param["p"].number = context.Page();
    param["args"].number = int32_t(arg.size());
    // Arguments "x" and "y" become args = 2, a0 = "x" and a1 = "y", the keys that Execute reads
    // back.
    set_numbered_texts(param, 'a', arg);
    // The form is fixed now: a later redefinition with another parameter count does not
    // change what this line was compiled to.
    const bool with_items = takes_items;
    if (with_items) {
        Arg lines;
        context.ReadLines(lines);
        param["items"].number = int32_t(lines.size());
        set_numbered_texts(param, 'i', lines);
    }
    context.Emit(param);
    if (with_items) context.BeginSwitch();
}

void ComSQ::Function::Execute(Instance& instance, Param& param) {
    CurrentScriptName = param["n"].text;
    CurrentScriptPage = param["p"].number;
    try {
        Veltra* vm = SQ_::vm();
        // Without a VM the command does nothing, though the script name and page above are already
        // updated.
        if (!vm) return;
        bytes.seek(0);
        const Veltra::Strings args = numbered_texts(param, 'a', param["args"].number);
        if (!takes_items) {
            vm->CallWithArgsNoResult(bytes, args);
            return;
        }
        const Veltra::Strings items = numbered_texts(param, 'i', param["items"].number);
        const int result = vm->CallWithArgs(bytes, args, items);
        // Only the instance that ran the command: the call may have replaced every file.
        if (!in_restore()) instance.SetResult(result);
    } catch (...) {
        // Already logged by its raiser; a failing command never stops the scenario.
    }
}

void SQ_::BindCom(Veltra& vm) {
    HSQUIRRELVM v = vm.vm();
    Veltra::Section section(v);
    const SQInteger root = sq_gettop(v);
    if (!vm.NewClass()) return;
    const SQInteger com_class = sq_gettop(v);
    vm.Func(com_class, "_set", &ComSQ::Set, "xsc|i", 3);
    vm.Func(com_class, "_get", &ComSQ::Get, "xs", 2);
    vm.Func(com_class, "constructor", &do_nothing);
    // Calling the class with the root table as its this argument creates the instance, and only if
    // that succeeds is the result bound as "com".
    sq_push(v, com_class);
    sq_pushroottable(v);
    if (vm.CallPushed(1, true)) vm.Bind(root, "com", -1);
}
