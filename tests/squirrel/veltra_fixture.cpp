/*
 * Compiles script text, calls it with the root table and leaves the VM stack at a known height. A
 * run of statements restores the stack; a run of an expression adds exactly one value, whether or
 * not it succeeds. The helpers that compare or print rely on this, because they find their
 * operands by stack position.
 */
#include "tests/squirrel/veltra_fixture.h"

#include <cstring>

namespace test {

namespace {

bool call_compiled(Veltra& vm, const std::string& text, bool keep_result, std::string* error) {
    HSQUIRRELVM v = vm.vm();
    const SQInteger top = sq_gettop(v);
    bool ok =
        SQ_SUCCEEDED(sq_compilebuffer(v, text.c_str(), SQInteger(text.size()), "test", SQFalse));
    if (ok) {
        sq_pushroottable(v);
        ok = SQ_SUCCEEDED(sq_call(v, 1, keep_result ? SQTrue : SQFalse, SQFalse));
    }
    // The message is copied into error before sq_settop below drops the string that s points into.
    if (!ok && error) {
        sq_getlasterror(v);
        sq_tostring(v, -1);
        const SQChar* s = "";
        sq_getstring(v, -1, &s);
        *error = s;
    }
    if (ok && keep_result) {
        // The call leaves the closure under its result; removing slot -2 leaves just the result.
        sq_remove(v, -2);
        return true;
    }
    sq_settop(v, top);
    if (keep_result) sq_pushnull(v);
    return ok;
}

}  // namespace

bool run_script(Veltra& vm, const std::string& text, std::string* error) {
    return call_compiled(vm, text, false, error);
}

void push_value(Veltra& vm, const std::string& expression) {
    call_compiled(vm, "return (" + expression + ");", true, nullptr);
}

std::string record_of(Veltra& vm, const std::string& expression) {
    Veltra::Section section(vm.vm());
    push_value(vm, expression);
    buffer_io out;
    vm.WriteValue(out);
    return bytes_of(out);
}

bool top_equals(Veltra& vm, const std::string& expression) {
    // The function lives in a root slot so that it can call itself. Equal lengths plus every key
    // of a found in b mean equal key sets. Types are compared first, so 1 and 1.0 differ.
    static const char equal[] =
        "function(a, b) { local deq = ::__deq;"
        " if (typeof a != typeof b) return false;"
        " switch (typeof a) {"
        "  case \"table\": case \"array\":"
        "   if (a.len() != b.len()) return false;"
        "   foreach (k, x in a) if (!(k in b) || !deq(x, b[k])) return false;"
        "   return true;"
        "  case \"function\": return a(3) == b(3);"
        "  default: return a == b; } }";
    HSQUIRRELVM v = vm.vm();
    Veltra::Section section(v);
    // This absolute index still names the tested value after the pushes below move the top.
    const SQInteger value = sq_gettop(v);
    run_script(vm, std::string("::__deq <- ") + equal + ";");
    push_value(vm, "::__deq");
    sq_pushroottable(v);
    sq_push(v, value);
    push_value(vm, expression);
    if (SQ_FAILED(sq_call(v, 3, SQTrue, SQFalse))) return false;
    SQBool same = SQFalse;
    sq_getbool(v, -1, &same);
    return same != SQFalse;
}

std::string top_text(Veltra& vm) {
    HSQUIRRELVM v = vm.vm();
    Veltra::Section section(v);
    sq_tostring(v, -1);
    const SQChar* s = "";
    sq_getstring(v, -1, &s);
    return s;
}

}  // namespace test
