// Compiling source into a stored closure and calling stored closures.
#include <cstring>

#include "squirrel/veltra.h"

namespace {

// Leaves one new array on the stack: sq_arrayappend pops the string it takes, so the array is on
// top again for the next round.
void push_strings(HSQUIRRELVM v, const Veltra::Strings& strings) {
    sq_newarray(v, 0);
    for (const std::string& text : strings) {
        sq_pushstring(v, text.data(), SQInteger(text.size()));
        sq_arrayappend(v, -2);
    }
}

}  // namespace

void Veltra::Compile(stream_out& out, const char* source, const char* text) {
    Section section(v_);
    if (SQ_FAILED(sq_compilebuffer(v_, text, SQInteger(std::strlen(text)), source, SQTrue))) {
        LogLastError("Veltra::Compile");
        // What is stored instead makes the later call fail, and so be logged and give 0.
        sq_getlasterror(v_);
        // sq_tostring pushes the text above the error value, so WriteValue stores a string; a null
        // error is stored as null.
        if (sq_gettype(v_, -1) != OT_NULL) sq_tostring(v_, -1);
    }
    WriteValue(out);
}

bool Veltra::CallStored(stream_in& in, const Strings* arrays[], int count, bool result) {
    ReadValue(in);
    // The root table goes first as `this`, hence 1 + count below: two arrays make three
    // parameters.
    sq_pushroottable(v_);
    for (int i = 0; i < count; ++i) push_strings(v_, *arrays[i]);
    return CallPushed(1 + count, result);
}

bool Veltra::CallPushed(SQInteger params, bool result) {
    if (SQ_SUCCEEDED(sq_call(v_, params, result ? SQTrue : SQFalse, SQTrue))) return true;
    LogLastError("Veltra::Call");
    return false;
}

int Veltra::Call(stream_in& in) {
    Section section(v_);
    // NumberAt reads the result before the section's destructor drops it from the stack.
    return CallStored(in, nullptr, 0, true) ? NumberAt(-1) : 0;
}

int Veltra::CallWithArgs(stream_in& in, const Strings& args, const Strings& items) {
    Section section(v_);
    const Strings* arrays[] = {&args, &items};
    return CallStored(in, arrays, 2, true) ? NumberAt(-1) : 0;
}

// Gives 1 even when the call failed; the failure shows only in the log.
int Veltra::CallWithArgsNoResult(stream_in& in, const Strings& args) {
    Section section(v_);
    const Strings* arrays[] = {&args};
    CallStored(in, arrays, 1, false);
    return 1;
}
