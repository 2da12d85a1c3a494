// Calls into scripts and natives, errors and their traps, suspension.
#include <string>

#include "sq/sqtexts.h"
#include "sq/sqvm.h"

namespace sq {

namespace {

// Script calls run inside one interpreter loop; this bounds the C++ recursion
// (natives calling back into scripts, metamethods).
constexpr int max_cpp_nesting = 300;
// Shared by every VM that runs on the thread, while cpp_depth belongs to one VM. Scripts that call
// across VMs still use up one C++ stack, so the limit is tested on this counter.
thread_local int cpp_nesting = 0;

// One live guard stands for one C++ level: execute, invoke_native and the throwing branch of
// wakeup hold one. The limit is tested before either counter moves, because a constructor that
// throws gets no destructor call and would leave the counts too high.
struct NestingGuard {
    SQVM* v;
    explicit NestingGuard(SQVM* vm) : v(vm) {
        if (cpp_nesting >= max_cpp_nesting) v->raise_text(TXT_NATIVE_STACK_OVERFLOW);
        ++cpp_nesting;
        ++v->cpp_depth;
    }
    ~NestingGuard() {
        --cpp_nesting;
        --v->cpp_depth;
    }
    // A copy would run the destructor twice for one increment, so copying is ruled out.
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

// Builds the list of accepted types for the parameter error. The names follow the order of the
// table below, not the bit values, so a mask with the integer and string bits gives the integer
// name, a bar, then the string name. An empty mask gives an empty text.
std::string typemask_text(SQInteger mask) {
    static const SQObjectType order[] = {OT_NULL,    OT_INTEGER,       OT_FLOAT,     OT_BOOL,
                                         OT_STRING,  OT_TABLE,         OT_ARRAY,     OT_USERDATA,
                                         OT_CLOSURE, OT_NATIVECLOSURE, OT_GENERATOR, OT_USERPOINTER,
                                         OT_THREAD,  OT_INSTANCE,      OT_CLASS,     OT_WEAKREF};
    std::string out;
    for (auto t : order)
        if (mask & _RAW_TYPE(t)) {
            if (!out.empty()) out += "|";
            out += raw_type_name(t);
        }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- calls

bool SQVM::push_closure_frame(SQInteger fi, SQInteger nargs, bool entry, bool raiseerror,
                              bool ctor) {
    // An own reference: the pushes below may move the stack, and the generator branch truncates
    // the slot the callee lies in, while cl and fp are still in use.
    ObjPtr fobj = stack[fi];
    SQClosure* cl = obj_of<SQClosure>(fobj);
    SQFunctionProto* fp = cl->fp();
    // Both counts include 'this', which the compiler stores as the first parameter of a function.
    SQInteger nparams = static_cast<SQInteger>(fp->params.size());
    if (static_cast<SQInteger>(frames.size()) >= max_frames) raise_text(TXT_STACK_OVERFLOW);
    std::vector<ObjPtr> varargs;
    if (nargs < nparams) {
        SQInteger missing = nparams - nargs;
        if (missing > static_cast<SQInteger>(cl->defaults.size())) raise_text(TXT_WRONG_PARAMS);
        // Defaults belong to the last parameters, so the missing ones come from the end of the
        // list. With 4 parameters, 2 defaults and 3 arguments, missing is 1 and first is 1, so
        // defaults[1] is pushed for the last parameter.
        SQInteger first = static_cast<SQInteger>(cl->defaults.size()) - missing;
        for (SQInteger i = 0; i < missing; ++i) push(cl->defaults[static_cast<size_t>(first + i)]);
    } else if (nargs > nparams) {
        if (!fp->varargs) raise_text(TXT_WRONG_PARAMS);
        // The extra arguments are moved out before the truncate that drops their slots. With fi
        // 10, nparams 2 and nargs 4, slots 13 and 14 go to varargs and top becomes 13.
        for (SQInteger i = fi + 1 + nparams; i < top; ++i) varargs.push_back(std::move(stack[i]));
        truncate(fi + 1 + nparams);
    }
    if (!cl->env.is_null()) {
        // An environment bound to the closure replaces whatever 'this' the caller passed.
        stack[fi + 1] = deref_weak(cl->env);
    }
    SQInteger base = fi + 1;
    // Calling a generator function runs none of its body. The arguments go into a new generator
    // object, padded with nulls up to stacksize, and that object becomes the call's result at fi;
    // false tells start_call that no frame was pushed.
    if (fp->generator) {
        auto* gen = new SQGenerator(ss);
        ObjPtr g(OT_GENERATOR, gen);
        gen->closure = fobj;
        for (SQInteger i = 0; i < fp->stacksize; ++i)
            gen->saved_stack.push_back(i < nparams ? std::move(stack[base + i]) : ObjPtr());
        gen->varargs = std::move(varargs);
        truncate(fi);
        push(std::move(g));
        return false;
    }
    ensure(base + fp->stacksize + 8);
    // Operands are pushed above the whole block of local slots, so a push cannot overwrite a local
    // that has not been assigned yet.
    top = base + fp->stacksize;
    Frame& fr = frames.emplace_back();
    fr.closure = std::move(fobj);
    fr.base = base;
    fr.nargs = nargs;
    fr.varargs = std::move(varargs);
    fr.entry = entry;
    fr.raiseerror = raiseerror;
    fr.ctor = ctor;
    return true;
}

// Runs a native at once; returns true when it suspended the VM.
bool SQVM::invoke_native(SQInteger fi, SQInteger nargs) {
    // The reference keeps the native closure alive even if the native overwrites or drops its own
    // stack slot.
    ObjPtr fobj = stack[fi];
    SQNativeClosure* nc = obj_of<SQNativeClosure>(fobj);
    // A positive nparamscheck is an exact count, a negative one a minimum and zero turns the check
    // off. With -2, two or more arguments pass, 'this' included.
    if (nc->nparamscheck > 0 && nargs != nc->nparamscheck) raise_text(TXT_WRONG_PARAMS);
    if (nc->nparamscheck < 0 && nargs < -nc->nparamscheck) raise_text(TXT_WRONG_PARAMS);
    // Entry 0 describes 'this'. Masks beyond the passed arguments are not looked at, so optional
    // parameters may be left out, and -1 accepts any type.
    for (size_t i = 0; i < nc->typecheck.size() && static_cast<SQInteger>(i) < nargs; ++i) {
        SQInteger mask = nc->typecheck[i];
        if (mask == -1) continue;
        const ObjPtr& arg = stack[fi + 1 + static_cast<SQInteger>(i)];
        if (!(mask & _RAW_TYPE(arg._type)))
            raise_text(fmt_text(TXT_PARAM_TYPE, static_cast<int>(i), raw_type_name(arg._type),
                                typemask_text(mask).c_str()));
    }
    // Done after the type checks, which therefore judge the 'this' the caller passed, not the
    // bound one.
    if (!nc->env.is_null()) stack[fi + 1] = deref_weak(nc->env);
    // The native finds its outer values on the stack above the arguments; nargs in the frame does
    // not count them.
    for (auto& o : nc->outers) push(o);
    if (static_cast<SQInteger>(frames.size()) >= max_frames) raise_text(TXT_STACK_OVERFLOW);
    Frame& fr = frames.emplace_back();
    fr.closure = fobj;
    fr.base = fi + 1;
    fr.nargs = nargs;
    fr.native = true;
    // Counts the native's own frame. The guard therefore removes frames down to and including it,
    // while the cleanup after a normal return keeps it until the result has been read.
    size_t depth = frames.size();
    // Saved and cleared so that a negative result is matched with an error set during this very
    // call, not with one from a native further out.
    bool saved_marker = error_set_in_native;
    error_set_in_native = false;
    SQInteger r;
    {
        // Declared before the nesting guard, so a nesting limit raised there drops the frame as
        // well. It is disarmed after a normal return, where the code below does the cleanup
        // itself.
        struct FrameGuard {
            SQVM* v;
            size_t depth;
            bool saved;
            bool armed = true;
            ~FrameGuard() {
                if (!armed) return;
                // a C++ exception left the native: drop its frame and arguments
                while (v->frames.size() >= depth) v->frames.pop_back();
                v->error_set_in_native = saved;
            }
        } guard{this, depth, saved_marker};
        NestingGuard nesting(this);
        ++native_depth;
        struct DepthGuard {
            SQInteger& d;
            ~DepthGuard() { --d; }
        } dg{native_depth};
        r = nc->fn(this);
        guard.armed = false;
    }
    bool had_error = error_set_in_native;
    error_set_in_native = saved_marker;
    while (frames.size() > depth) frames.pop_back();
    // The native's frame goes first so that the test below sees the caller's frame at the back.
    // The nesting guard has ended too, so cpp_depth 1 means a single execute loop; a native the
    // host calls directly finds 0 there and is refused.
    if (r == suspend_result) {
        frames.pop_back();
        // only a native called straight from the loop the host entered may suspend
        bool allowed =
            cpp_depth == 1 && !frames.empty() && !frames.back().native && !suspension_pending;
        truncate(fi);
        if (!allowed) raise_text(TXT_SUSPEND_NATIVE);
        suspension_pending = true;
        state = SQ_VMSTATE_SUSPENDED;
        return true;
    }
    // Copied out before the truncate, which drops the slot it lies in. A result of zero, or a
    // stack with nothing above the base, gives null.
    ObjPtr result;
    if (r > 0 && top > frames.back().base) result = stack[top - 1];
    frames.pop_back();
    truncate(fi);
    // If the native set an error, last_error already holds it and is thrown on unchanged;
    // otherwise a general text is raised.
    if (r < 0) {
        if (had_error) throw ScriptError{};
        raise_text(TXT_NATIVE_FAILED);
    }
    push(std::move(result));
    return false;
}

// 0: finished (result at fi), 1: script frame pushed, 2: suspended.
int SQVM::start_call(SQInteger fi, SQInteger nargs, bool entry, bool raiseerror) {
    // both keep their own reference to the callee
    if (stack[fi]._type == OT_CLOSURE)
        return push_closure_frame(fi, nargs, entry, raiseerror, false) ? 1 : 0;
    if (stack[fi]._type == OT_NATIVECLOSURE) return invoke_native(fi, nargs) ? 2 : 0;
    // Keeps the called object alive while its slot at fi is replaced by a constructor or a result.
    ObjPtr f = stack[fi];
    switch (f._type) {
        case OT_CLASS: {
            SQClass* c = obj_of<SQClass>(f);
            ObjPtr inst = create_instance(c);
            // The new instance takes the place of 'this', so the caller must have passed at least
            // that one argument.
            stack[fi + 1] = inst;
            // Without a constructor the arguments are dropped, whatever their number.
            if (c->constructor.is_null()) {
                truncate(fi);
                push(std::move(inst));
                return 0;
            }
            stack[fi] = c->constructor;
            if (c->constructor._type == OT_CLOSURE) {
                if (push_closure_frame(fi, nargs, entry, raiseerror, true)) return 1;
                // Reached when the constructor is a generator function: the generator object is
                // thrown away and the instance stays the result of the call.
                truncate(fi);
                push(std::move(inst));
                return 0;
            }
            int r = start_call(fi, nargs, entry, raiseerror);
            if (r == 0) {
                truncate(fi);
                push(std::move(inst));
            }
            return r;
        }
        case OT_TABLE:
        case OT_INSTANCE:
        case OT_USERDATA: {
            // Both breaks in this case lead to the general error at the end, so an object without
            // _call and one whose _call fails report the same text.
            ObjPtr fn;
            if (!meta_method(f, "_call", fn)) break;
            // _call(original_this, args...) runs with the called object as this; what it
            // throws does not pass through: the object then cannot be called
            std::vector<SQObject> args(stack.begin() + fi + 1, stack.begin() + fi + 1 + nargs);
            ObjPtr result;
            if (!call_metamethod(fn, f, nargs, args.data(), result)) break;
            truncate(fi);
            push(std::move(result));
            return 0;
        }
        default:
            break;
    }
    raise_text(fmt_text(TXT_CALL, type_name(f._type)));
}

// Expects the callee and then nargs arguments on top of the stack: with top 20 and nargs 2 the
// callee is at 17. Success, failure and a host exception all cut the stack back to fi; a suspended
// call leaves it as it is for wakeup.
int SQVM::call_ex(SQInteger nargs, bool raiseerror, ObjPtr* result) {
    SQInteger fi = top - nargs - 1;
    try {
        int r = start_call(fi, nargs, true, raiseerror);
        if (r == 1) {
            if (!execute(static_cast<SQInteger>(frames.size()) - 1)) return call_suspended;
        } else if (r == 2) {
            return call_suspended;
        }
        if (result) *result = stack[fi];
        truncate(fi);
        return call_done;
    } catch (ScriptError&) {
        // Reporting runs the script's error handler, which may itself let a host exception out;
        // the stack must be cut in that case as well.
        try {
            // a call that failed before any script frame ran (a native, a wrong argument
            // count) is reported only when nothing catches it
            if (raiseerror && traps.empty() && !error_reported) report_error(last_error);
        } catch (...) {
            truncate(fi);
            throw;
        }
        truncate(fi);
        return call_failed;
    } catch (...) {
        // a host exception: leave the stack as a failed call would, then let it go on
        truncate(fi);
        throw;
    }
}

// Lets script errors pass on to the calling C++ code and does not cut the stack then; that is left
// to whoever catches them. A suspension becomes an error, because the C++ caller in between cannot
// be resumed.
void SQVM::call_throw(SQInteger nargs, ObjPtr* result) {
    SQInteger fi = top - nargs - 1;
    int r = start_call(fi, nargs, true, false);
    if (r == 1) {
        if (!execute(static_cast<SQInteger>(frames.size()) - 1)) raise_text(TXT_SUSPEND_NATIVE);
    } else if (r == 2) {
        raise_text(TXT_SUSPEND_NATIVE);
    }
    if (result) *result = stack[fi];
    truncate(fi);
}

void SQVM::report_error(const SQObject& err) {
    ObjPtr handler = ss->error_handler;
    error_reported = true;
    if (handler.is_null()) return;
    // Copied because err may be last_error itself, which the handler call can overwrite.
    ObjPtr saved(err);
    SQInteger saved_top = top;
    push(handler);
    push(roottable);
    push(saved);
    bool saved_marker = error_set_in_native;
    ObjPtr ignored;
    // Called without raising errors, so a failure inside the handler is not reported through the
    // handler again.
    call_ex(2, false, &ignored);
    error_set_in_native = saved_marker;
    truncate(saved_top);
    last_error = saved;
    error_reported = true;
}

// Removes frames until count are left, each with its traps and its stack from the callee slot
// upwards. A generator whose frame is dropped this way is marked dead and gives up what it held.
void SQVM::unwind_to(SQInteger count) {
    while (static_cast<SQInteger>(frames.size()) > count) {
        SQInteger idx = static_cast<SQInteger>(frames.size()) - 1;
        Frame& fr = frames.back();
        while (!traps.empty() && traps.back().frame >= idx) traps.pop_back();
        if (fr.generator) {
            fr.generator->state = GenState::dead;
            fr.generator->release_children();
        }
        // Read before pop_back, which leaves fr dangling.
        SQInteger fi = fr.base - 1;
        frames.pop_back();
        truncate(fi);
    }
}

bool SQVM::handle_error(SQInteger entry) {
    ObjPtr err = last_error;
    // Traps in frames below entry belong to an outer execute loop. They are left for that loop,
    // which gets the error when this one throws it on.
    if (!traps.empty() && traps.back().frame >= entry) {
        Trap t = traps.back();
        traps.pop_back();
        // Keeps the trap's own frame. With a trap in frame 3 and frames 0 to 5 live, frames 4 and
        // 5 go.
        unwind_to(t.frame + 1);
        truncate(t.stack_top);
        // The catch code the compiler emits begins by storing the value on top of the stack in the
        // catch variable.
        push(err);
        frames.back().pc = t.catch_pc;
        return true;
    }
    // An error leaving a function called with errors raised is reported there, even when a
    // caller catches it later, and again at each such call it leaves.
    if (frames[static_cast<size_t>(entry)].raiseerror) {
        try {
            report_error(err);
        } catch (...) {
            unwind_to(entry);
            throw;
        }
    }
    unwind_to(entry);
    return false;
}

// Has to run while the caller's NestingGuard is alive, since that guard is the 1 tested here. A
// deeper loop leaves the state alone because the outer loop is still running.
void SQVM::settle_state() {
    if (cpp_depth == 1) state = suspension_pending ? SQ_VMSTATE_SUSPENDED : SQ_VMSTATE_IDLE;
}

// Returns true when the entry frame has finished and false when the VM was suspended. A caught
// script error goes round the loop again, and run continues at the catch address; an uncaught one
// leaves as ScriptError with the frames from entry upwards removed.
bool SQVM::execute(SQInteger entry) {
    NestingGuard guard(this);
    state = SQ_VMSTATE_RUNNING;
    for (;;) {
        try {
            bool done = run(entry);
            if (done) settle_state();
            return done;
        } catch (ScriptError&) {
            bool handled;
            try {
                handled = handle_error(entry);
            } catch (...) {
                settle_state();
                throw;
            }
            if (handled) continue;
            settle_state();
            throw;
        } catch (...) {
            // Script traps are not consulted for host exceptions; the frames are just removed.
            unwind_to(entry);
            settle_state();
            throw;
        }
    }
}

int SQVM::wakeup(ObjPtr value, bool raiseerror, ObjPtr* result, bool throw_error) {
    if (state != SQ_VMSTATE_SUSPENDED) {
        last_error = SQString::make(TXT_NOT_SUSPENDED);
        return call_failed;
    }
    SQInteger entry = suspended_entry, fi = suspended_fi;
    suspension_pending = false;
    // Takes the place of the result that the suspended native did not push.
    push(std::move(value));
    frames[static_cast<size_t>(entry)].raiseerror = raiseerror;
    try {
        if (throw_error) {
            // raise at the point of suspension, where script traps can see it
            NestingGuard guard(this);
            state = SQ_VMSTATE_RUNNING;
            // The wakeup value is not used when an error is thrown. handle_error takes the error
            // from last_error, so the caller must have set it beforehand.
            pop();
            ObjPtr err = last_error;
            error_reported = false;
            if (!handle_error(entry)) {
                settle_state();
                throw ScriptError{};
            }
        }
        if (!execute(entry)) return call_suspended;
        if (result) *result = stack[fi];
        truncate(fi);
        return call_done;
    } catch (ScriptError&) {
        truncate(fi);
        return call_failed;
    } catch (...) {
        truncate(fi);
        throw;
    }
}

}  // namespace sq
