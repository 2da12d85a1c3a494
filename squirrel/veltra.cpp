/*
 * Wraps a Squirrel VM: opens and closes it, installs its error handlers, and offers checked
 * lookups, stores and registrations that log a failure and return false. The table helpers share
 * one pattern: make the indexes absolute, push key and value, then let the VM consume them.
 * Logging goes through the VM's last error, so it must follow the failed call directly. The
 * closing pair of functions lets the VM serialise closures through engine streams.
 */
#include "squirrel/veltra.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/error.h"
#include "sq/stdlib/registration.h"
#include "squirrel/script_paths.h"

namespace {

constexpr SQInteger initial_stack = 1024;
constexpr size_t error_text_bound = 255;
constexpr size_t print_text_bound = 2047;

// Floats of any size, NaN included, end up in range: a plain conversion is undefined there.
int truncated(SQFloat value) {
    // Tested first, because NaN fails both comparisons below and would reach the conversion.
    if (std::isnan(value)) return 0;
    // The bound is 2^31, which a float holds exactly, while 2147483647 has no float form. So 3e9
    // gives 2147483647, and -3.7 falls through to -3.
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return int(value);
}

char type_letter(SQObjectType type) {
    switch (type) {
        case OT_NULL:
            return 'o';
        case OT_BOOL:
            return 'b';
        case OT_INTEGER:
            return 'i';
        case OT_FLOAT:
            return 'f';
        case OT_STRING:
            return 's';
        case OT_ARRAY:
            return 'a';
        case OT_CLOSURE:
            return 'c';
        case OT_GENERATOR:
            return 'g';
        case OT_THREAD:
            return 'v';
        case OT_CLASS:
            return 'y';
        case OT_WEAKREF:
            return 'r';
        case OT_TABLE:
            return 't';
        case OT_USERDATA:
            return 'u';
        case OT_INSTANCE:
            return 'x';
        case OT_USERPOINTER:
            return 'p';
        default:
            return '\0';
    }
}

}  // namespace

Veltra::Veltra() : v_(nullptr), owning_(true) {
    // Idempotent: the game's main has done it already; in-process tests get it here.
    use_engine_paths_for_scripts();
    v_ = sq_open(initial_stack);
    // Both handlers are in place before the libraries are registered, so errors raised there are
    // reported too.
    sq_setcompilererrorhandler(v_, &Veltra::OnCompileError);
    sq_newclosure(v_, &Veltra::OnError, 0);
    sq_seterrorhandler(v_);
    sqstd::register_engine_libraries(v_);
    // No pop follows: the root table is still on the stack when construction ends.
    sq_pushroottable(v_);
}

Veltra::~Veltra() {
    if (owning_ && v_) sq_close(v_);
}

SQInteger Veltra::absolute(SQInteger index) const {
    // With 5 values on the stack, -1 becomes 5 and -2 becomes 4. Callers convert before pushing,
    // since each push shifts what a negative index means.
    return index < 0 ? sq_gettop(v_) + index + 1 : index;
}

void Veltra::LogLastError(const char* context) const {
    sq_getlasterror(v_);
    // No error is pending, so nothing is logged; the null that was pushed still has to go.
    if (sq_gettype(v_, -1) == OT_NULL) {
        sq_poptop(v_);
        return;
    }
    // The text form is pushed above the error value, hence the two slots popped at the end.
    sq_tostring(v_, -1);
    const SQChar* text = nullptr;
    if (SQ_FAILED(sq_getstring(v_, -1, &text))) text = "";
    log_error("%s: %s", context, text);
    sq_pop(v_, 2);
}

int Veltra::NumberAt(SQInteger index) const {
    switch (sq_gettype(v_, index)) {
        case OT_INTEGER: {
            SQInteger value = 0;
            sq_getinteger(v_, index, &value);
            return value;
        }
        case OT_FLOAT: {
            SQFloat value = 0;
            sq_getfloat(v_, index, &value);
            return truncated(value);
        }
        // Booleans and numeric strings land here too; they are not converted.
        default:
            return 0;
    }
}

bool Veltra::Find(SQInteger table, const char* name) {
    table = absolute(table);
    sq_pushstring(v_, name, -1);
    // The value takes the key's place, so success leaves one new slot on the stack and failure
    // none.
    if (SQ_SUCCEEDED(sq_get(v_, table))) return true;
    LogLastError("Veltra::Find");
    return false;
}

bool Veltra::StorePushed(SQInteger table, bool existing, const char* context) {
    // Expects the key below the value on top of the stack, and an absolute table index. sq_set
    // changes a slot that exists and fails on a missing key, whereas sq_newslot creates it.
    const SQRESULT result = existing ? sq_set(v_, table) : sq_newslot(v_, table, SQFalse);
    if (SQ_SUCCEEDED(result)) return true;
    LogLastError(context);
    return false;
}

bool Veltra::AsignInt(SQInteger table, const char* name, SQInteger value) {
    table = absolute(table);
    sq_pushstring(v_, name, -1);
    sq_pushinteger(v_, value);
    return StorePushed(table, true, "Veltra::AsignInt");
}

bool Veltra::BindInt(SQInteger table, const char* name, SQInteger value) {
    table = absolute(table);
    sq_pushstring(v_, name, -1);
    sq_pushinteger(v_, value);
    return StorePushed(table, false, "Veltra::BindInt");
}

bool Veltra::SetString(SQInteger table, const char* name, const char* value) {
    table = absolute(table);
    sq_pushstring(v_, name, -1);
    sq_pushstring(v_, value, -1);
    return StorePushed(table, false, "Veltra::SetString");
}

bool Veltra::NewClass() {
    if (SQ_SUCCEEDED(sq_newclass(v_, SQFalse))) return true;
    LogLastError("Veltra::NewClass");
    return false;
}

bool Veltra::Bind(SQInteger table, const char* name, SQInteger value) {
    // Both are resolved before the first push: with 6 values on the stack, -2 and -1 become 5 and
    // 6.
    table = absolute(table);
    value = absolute(value);
    sq_pushstring(v_, name, -1);
    sq_push(v_, value);
    return StorePushed(table, false, "Veltra::Bind");
}

bool Veltra::Func(SQInteger table, const char* name, SQFUNCTION function, const char* mask,
                  SQInteger params) {
    table = absolute(table);
    sq_pushstring(v_, name, -1);
    sq_newclosure(v_, function, 0);
    sq_setnativeclosurename(v_, -1, name);
    // No mask and a count of 0 mean the function takes any arguments, so no check is attached to
    // the closure.
    bool checked = params == 0 && mask == nullptr;
    if (!checked) checked = SQ_SUCCEEDED(sq_setparamscheck(v_, params, mask));
    if (checked && SQ_SUCCEEDED(sq_newslot(v_, table, SQFalse))) return true;
    LogLastError("Veltra::Func");
    return false;
}

bool Veltra::Func(SQInteger table, const char* name, SQFUNCTION function) {
    return Func(table, name, function, nullptr, 0);
}

std::string Veltra::Signature() const {
    std::string letters;
    SQInteger top = sq_gettop(v_);
    // Inside a native function slot 1 is `this`, so a method called on an instance with an integer
    // and a string yields "xis".
    for (SQInteger i = 1; i <= top; ++i) letters += type_letter(sq_gettype(v_, i));
    return letters;
}

SQInteger Veltra::Error(const char* format, ...) {
    char text[error_text_bound + 1];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 255 bytes. The VM makes its own string from the local buffer, and
    // the returned value lets a native function end with `return Error(...)`.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return sq_throwerror(v_, text);
}

void Veltra::OnCompileError(HSQUIRRELVM, const SQChar* description, const SQChar* source,
                            SQInteger line, SQInteger) {
    log_error("compile error: %s(%d) %s", source ? source : "", int(line),
              description ? description : "");
}

SQInteger Veltra::OnError(HSQUIRRELVM v) {
    if (sq_gettype(v, sq_gettop(v)) == OT_NULL) return 0;
    // Without a script frame (a call of a value that is not a function) there is no place
    // to name; the failing operation still logs what went wrong.
    SQStackInfos info{};
    // Level 0 is this handler itself; level 1 is the function that raised the error.
    if (SQ_FAILED(sq_stackinfos(v, 1, &info))) return 0;
    log_error("error on: %s %s(%d)", info.source ? info.source : "",
              info.funcname ? info.funcname : "", int(info.line));
    return 0;
}

void Veltra::Print(HSQUIRRELVM, const SQChar* format, ...) {
    char text[print_text_bound + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes in as an argument, so a percent sign in it is not read as a format
    // again.
    debug_print("%s", text);
}

SQInteger closure_write_fn(SQUserPointer up, SQUserPointer buffer, SQInteger size) {
    if (size <= 0) return 0;
    // `up` must have been converted to stream_out* before becoming a void pointer: in a class with
    // both stream bases they sit at different addresses.
    return SQInteger(static_cast<stream_out*>(up)->write(buffer, uint32_t(size)));
}

SQInteger closure_read_fn(SQUserPointer up, SQUserPointer buffer, SQInteger size) {
    if (size <= 0) return 0;
    // Needs a stream_in* in the same way. A short count is passed on unchanged, which makes the VM
    // fail the closure load.
    return SQInteger(static_cast<stream_in*>(up)->read(buffer, uint32_t(size)));
}
