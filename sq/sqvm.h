// The virtual machine: a value stack, call frames, traps, and the state that
// a VM shares with the threads created from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sq/sqobject.h"

namespace sq {

struct SQVM;

struct SQSharedState {
    SQCollectable* gc_list = nullptr;
    ObjPtr root_for_new_threads;
    ObjPtr consts;
    ObjPtr registry;
    ObjPtr error_handler;
    ObjPtr debug_hook;
    SQPRINTFUNCTION print = nullptr;
    SQCOMPILERERROR compiler_error = nullptr;
    ObjPtr table_delegate, array_delegate, string_delegate, number_delegate, closure_delegate,
        generator_delegate, thread_delegate, class_delegate, instance_delegate, weakref_delegate;
    std::vector<SQVM*> vms;             // every live VM, for the collector's roots
    std::vector<SQObject> extra_roots;  // sq_addref references (counted entries)
    std::string scratch;
    bool closing = false;
    SQInteger collect();
    // Metamethod names as strings, made once: a lookup must not allocate.
    const ObjPtr& meta_key(const char* name);

private:
    struct MetaKey {
        const char* name;  // the caller's literal; equal texts may come from different literals
        ObjPtr key;
    };
    std::vector<std::unique_ptr<MetaKey>>
        meta_keys;  // entries never move: the cache points at them
    MetaKey* meta_key_cache[16] = {};
};

struct Frame {
    ObjPtr closure;      // script or native closure being run
    SQInteger base = 0;  // stack index of 'this'
    SQInteger pc = 0;
    SQInteger nargs = 0;  // arguments including this
    std::vector<ObjPtr> varargs;
    SQGenerator* generator = nullptr;
    ObjPtr generator_holder;  // keeps a running generator alive
    bool native = false;
    bool entry = false;  // returning from it leaves the interpreter loop
    bool ctor = false;   // constructor call: the result is the instance
    bool raiseerror = true;
};

// Thrown inside the VM for script-level errors; the value is in last_error.
struct ScriptError {};

// Script frames a VM may hold; deeper recursion is a script error.
constexpr SQInteger max_frames = 100000;

constexpr SQInteger call_failed = 0, call_done = 1, call_suspended = 2;
// What a native returns (through sq_suspendvm) to suspend the VM.
constexpr SQInteger suspend_result = -0x5A5A;

struct SQVM : SQCollectable {
    std::vector<ObjPtr> stack;
    SQInteger top = 0;
    std::vector<Frame> frames;
    std::vector<Trap> traps;
    ObjPtr roottable;
    ObjPtr last_error;
    bool error_reported = false;
    bool error_set_in_native = false;
    SQInteger state = SQ_VMSTATE_IDLE;
    SQInteger cpp_depth = 0;  // interpreter loops and native calls on the C++ stack
    SQInteger native_depth = 0;
    ObjPtr suspend_value;  // what a suspension hands to the resumer
    SQUserPointer foreign = nullptr;
    bool is_main = false;
    ObjPtr thread_closure;  // thread body for idle threads

    explicit SQVM(SQSharedState* s);
    ~SQVM() override;
    void release_children() override;
    void mark_children(std::vector<SQCollectable*>& work) override;

    // stack; every slot at or above top holds null
    void ensure(SQInteger n) {
        if (n > static_cast<SQInteger>(stack.size())) grow(n);
    }
    void grow(SQInteger n);
    // by value: the argument may live in the stack that ensure() reallocates
    void push(ObjPtr o) {
        ensure(top + 1);
        stack[top++] = std::move(o);
    }
    void pop(SQInteger n = 1) {
        while (n-- > 0 && top > 0) stack[--top].reset();
    }
    void binary_arith(int op);  // any operand types: the generic operator, metamethods included
    // The addition whose result the next instruction stores in a local, when the left
    // operand is that local's string and nothing else holds it: the string grows in place
    // instead of being copied whole. False (nothing done) otherwise.
    bool append_to_local(const SQFunctionProto& fp, SQInteger next_pc, SQInteger base);
    // The interpreter's push when the stack is full: grows it and returns the new first free slot.
    [[gnu::noinline]] ObjPtr* push_grown(ObjPtr* sp, const SQObject& v);
    // GETNAME and GETNAMEMETHOD: the value of a name, then this when it is to be called
    [[gnu::noinline]] void push_name(const SQObject& key, bool with_this);
    void truncate(SQInteger new_top) {
        while (top > new_top) stack[--top].reset();
    }
    SQInteger api_base() const;
    ObjPtr& api(SQInteger idx);  // API index (1 = base, negative from the top)
    SQInteger api_abs(SQInteger idx) const;

    // errors
    [[noreturn]] void raise(const SQObject& err);
    [[noreturn]] void raise_text(const std::string& text);
    [[noreturn]] void raise_index(const SQObject& key);

    // calls: the callee sits at stack[top - nargs - 1], nargs counts this.
    // call_ex gives call_failed, call_done or call_suspended; the stack is left
    // at the callee's slot (the callee itself consumed) except when suspended.
    int call_ex(SQInteger nargs, bool raiseerror, ObjPtr* result);
    bool call(SQInteger nargs, bool raiseerror, ObjPtr* result) {
        return call_ex(nargs, raiseerror, result) != 0;
    }
    void call_throw(SQInteger nargs, ObjPtr* result);  // raises ScriptError
    int start_call(SQInteger fi, SQInteger nargs, bool entry, bool raiseerror);
    bool push_closure_frame(SQInteger fi, SQInteger nargs, bool entry, bool raiseerror, bool ctor);
    bool invoke_native(SQInteger fi, SQInteger nargs);
    bool execute(SQInteger entry);  // false when the VM suspended
    bool run(SQInteger entry);
    enum class step_result { next, left_loop, suspended };
    step_result step(Instruction ins, SQInteger entry);  // one instruction off the fast path
    step_result call_step(SQInteger nargs, SQInteger entry);
    step_result return_step(bool with_value);
    bool handle_error(SQInteger entry);
    bool return_from_frame(ObjPtr v);
    int wakeup(ObjPtr value, bool raiseerror, ObjPtr* result, bool throw_error);
    // Gets and sets of the running script: what the object does not answer, the root
    // table's own slots do when the object is the frame's `this`; else the index error.
    void get_in_frame(const SQObject& self, const SQObject& key, ObjPtr& out);
    void set_in_frame(const SQObject& self, const SQObject& key, const SQObject& val);
    bool is_frame_this(const SQObject& obj) const;
    bool has_key(const SQObject& obj, const SQObject& key);
    void resume_generator(SQGenerator* gen);
    SQInteger suspended_entry = 0;
    bool suspension_pending = false;  // frames wait for a wakeup
    void settle_state();              // the state once the outermost loop leaves
    SQInteger suspended_fi = 0;

    // object semantics
    bool get(const SQObject& self, const SQObject& key, ObjPtr& out, bool raw, bool use_meta);
    void get_or_raise(const SQObject& self, const SQObject& key, ObjPtr& out);
    bool set(const SQObject& self, const SQObject& key, const SQObject& val, bool use_meta);
    void newslot(const SQObject& self, const SQObject& key, const SQObject& val, bool is_static,
                 const SQObject* attrs);
    void delete_slot(const SQObject& self, const SQObject& key, ObjPtr& old);
    bool get_default_delegate(const SQObject& self, const SQObject& key, ObjPtr& out);
    bool meta_method(const SQObject& self, const char* name, ObjPtr& fn);
    // Calls the metamethod `name` of self when it has one. A value the metamethod throws
    // never passes through: false then, as when there is none, and the caller goes on
    // with what the operation does without it.
    bool call_meta(const SQObject& self, const char* name, SQInteger nargs_extra,
                   const SQObject* args, ObjPtr& result);
    bool call_metamethod(const ObjPtr& fn, const SQObject& self, SQInteger nargs_extra,
                         const SQObject* args, ObjPtr& result);
    ObjPtr to_string(const SQObject& o);
    std::string text_of(const SQObject& o);
    void arith(int op, const SQObject& a, const SQObject& b, ObjPtr& out);
    SQInteger compare(const SQObject& a, const SQObject& b);
    ObjPtr clone(const SQObject& o);
    ObjPtr create_instance(SQClass* c);
    void class_newmember(SQClass* c, const SQObject& key, const SQObject& val,
                         const SQObject* attrs, bool is_static, bool allow_meta);
    ObjPtr type_of(const SQObject& o);
    bool foreach_next(SQInteger slot_base);  // false at the end
    void unwind_to(SQInteger frames_count);
    void report_error(const SQObject& err);

    SQSharedState* shared() const { return ss; }
};

SQInteger stack_line(const Frame& f);
inline bool is_false(const SQObject& o) {
    switch (o._type) {
        case OT_NULL:
            return true;
        case OT_INTEGER:
        case OT_BOOL:
            return o._unVal.nInteger == 0;
        case OT_FLOAT:
            return o._unVal.fFloat == 0.0f;
        default:
            return false;
    }
}
bool instance_of(SQClass* c, SQClass* base);
ObjPtr new_native(SQSharedState* ss, SQFUNCTION fn, const char* name, SQInteger nparams,
                  const char* mask);
bool compile_typemask(const char* mask, std::vector<SQInteger>& out);
void register_base_library(SQVM* v);
std::string float_text(SQFloat f);
// A value as messages show it: a string's first 50 characters, an integer, a float to 14
// digits, else the type name.
std::string message_text(const SQObject& o);
std::string index_missing_text(const SQObject& key);
std::string pointer_text(const char* type, const void* p);

}  // namespace sq
