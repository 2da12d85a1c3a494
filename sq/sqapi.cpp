// The C API: stack access, object handling, calls and compilation.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "sq/sqcompiler.h"
#include "sq/sqtexts.h"
#include "sq/sqvm.h"

namespace sq {

std::string fmt_text(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    char buf[512];
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return "";
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    va_start(ap, format);
    std::vsnprintf(out.data(), out.size(), format, ap);
    va_end(ap);
    out.resize(static_cast<size_t>(n));
    return out;
}

namespace {

// An API-level failure: sets the last error the way a raised error would, so
// that a native returning -1 afterwards reports this message.
SQRESULT api_error(HSQUIRRELVM v, const char* text) {
    v->last_error = SQString::make(text);
    v->error_reported = false;
    v->error_set_in_native = true;
    return SQ_ERROR;
}

// Runs an operation that may raise a script error; converts it to SQ_ERROR.
template <class F>
SQRESULT guarded(HSQUIRRELVM v, F f) {
    SQInteger saved_top = v->top;
    try {
        f();
        return SQ_OK;
    } catch (ScriptError&) {
        v->truncate(saved_top);
        v->error_set_in_native = true;
        return SQ_ERROR;
    }
}

}  // namespace

ObjPtr new_native(SQSharedState* ss, SQFUNCTION fn, const char* name, SQInteger nparams,
                  const char* mask) {
    auto* nc = new SQNativeClosure(ss);
    ObjPtr r(OT_NATIVECLOSURE, nc);
    nc->fn = fn;
    if (name) nc->name = SQString::make(name);
    if (nparams == SQ_MATCHTYPEMASKSTRING) {
        if (mask) {
            compile_typemask(mask, nc->typecheck);
            nc->nparamscheck = static_cast<SQInteger>(nc->typecheck.size());
        }
    } else {
        nc->nparamscheck = nparams;
        if (mask) compile_typemask(mask, nc->typecheck);
    }
    return r;
}

bool compile_typemask(const char* mask, std::vector<SQInteger>& out) {
    out.clear();
    SQInteger cur = 0;
    bool pending_or = false, have = false;
    for (const char* p = mask; *p; ++p) {
        SQInteger bits = 0;
        switch (*p) {
            case ' ':
                continue;
            case '|':
                pending_or = true;
                continue;
            case 'o':
                bits = _RT_NULL;
                break;
            case 'i':
                bits = _RT_INTEGER;
                break;
            case 'f':
                bits = _RT_FLOAT;
                break;
            case 'n':
                bits = _RT_INTEGER | _RT_FLOAT;
                break;
            case 's':
                bits = _RT_STRING;
                break;
            case 't':
                bits = _RT_TABLE;
                break;
            case 'a':
                bits = _RT_ARRAY;
                break;
            case 'u':
                bits = _RT_USERDATA;
                break;
            case 'c':
                bits = _RT_CLOSURE | _RT_NATIVECLOSURE;
                break;
            case 'g':
                bits = _RT_GENERATOR;
                break;
            case 'p':
                bits = _RT_USERPOINTER;
                break;
            case 'v':
                bits = _RT_THREAD;
                break;
            case 'x':
                bits = _RT_INSTANCE;
                break;
            case 'y':
                bits = _RT_CLASS;
                break;
            case 'b':
                bits = _RT_BOOL;
                break;
            case '.':
                bits = -1;
                break;
            default:
                return false;
        }
        if (pending_or && have) {
            cur = (cur == -1 || bits == -1) ? -1 : (cur | bits);
        } else {
            if (have) out.push_back(cur);
            cur = bits;
            have = true;
        }
        pending_or = false;
    }
    if (have) out.push_back(cur);
    return true;
}

}  // namespace sq

using namespace sq;

// ---------------------------------------------------------------- VM

namespace {
void printfunc_none(HSQUIRRELVM, const SQChar*, ...) {}
}  // namespace

HSQUIRRELVM sq_open(SQInteger initialstacksize) {
    auto* ss = new SQSharedState();
    auto* v = new SQVM(ss);
    v->add_ref();
    v->is_main = true;
    v->ensure(initialstacksize > 0 ? initialstacksize : 64);
    ss->consts = SQTable::make(ss);
    ss->registry = SQTable::make(ss);
    v->roottable = SQTable::make(ss);
    ss->root_for_new_threads = v->roottable;
    ss->print = nullptr;
    (void)printfunc_none;
    register_base_library(v);
    return v;
}

HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize) {
    SQSharedState* ss = friendvm->shared();
    auto* t = new SQVM(ss);
    ObjPtr th(OT_THREAD, t);
    t->ensure(initialstacksize > 0 ? initialstacksize : 64);
    t->roottable = friendvm->roottable;
    friendvm->push(th);
    return t;
}

void sq_close(HSQUIRRELVM v) {
    SQSharedState* ss = v->shared();
    // every VM handle leads to the same shared state; close from the main one
    SQVM* main = nullptr;
    for (SQVM* m : ss->vms)
        if (m->is_main) main = m;
    if (!main) return;
    ss->closing = true;
    ss->extra_roots.clear();
    ss->collect();
    for (auto* d :
         {&ss->table_delegate, &ss->array_delegate, &ss->string_delegate, &ss->number_delegate,
          &ss->closure_delegate, &ss->generator_delegate, &ss->thread_delegate, &ss->class_delegate,
          &ss->instance_delegate, &ss->weakref_delegate, &ss->consts, &ss->registry,
          &ss->root_for_new_threads, &ss->error_handler, &ss->debug_hook})
        d->reset();
    main->release_children();
    ss->collect();
    main->release();
    delete ss;
}

void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p) { v->foreign = p; }
SQUserPointer sq_getforeignptr(HSQUIRRELVM v) { return v->foreign; }
void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION f) { v->shared()->print = f; }
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v) { return v->shared()->print; }
// Changes nothing on the VM. The marker takes effect when a native function returns it as its own
// result.
SQRESULT sq_suspendvm(HSQUIRRELVM) { return suspend_result; }
SQInteger sq_getvmstate(HSQUIRRELVM v) { return v->state; }

SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool resumedret, SQBool retval, SQBool raiseerror,
                     SQBool throwerror) {
    if (v->state != SQ_VMSTATE_SUSPENDED) return api_error(v, TXT_NOT_SUSPENDED);
    ObjPtr value;
    if (resumedret) {
        value = v->stack[v->top - 1];
        v->pop();
    }
    ObjPtr result;
    int r = v->wakeup(std::move(value), raiseerror, &result, throwerror);
    if (r == call_failed) return SQ_ERROR;
    if (r == call_done && retval) v->push(std::move(result));
    return SQ_OK;
}

// ---------------------------------------------------------------- compiler

namespace {
struct BufferReader {
    const SQChar* s;
    SQInteger size, pos;
};
SQInteger buffer_read(SQUserPointer up) {
    auto* r = static_cast<BufferReader*>(up);
    if (r->pos >= r->size) return 0;
    unsigned char c = static_cast<unsigned char>(r->s[r->pos++]);
    // a NUL byte inside the buffer would read as the end; pass it as 0x100 so
    // the lexer keeps the byte (the lexer masks it to 8 bits)
    return c == 0 ? 0x100 : c;
}
}  // namespace

SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p, const SQChar* sourcename,
                    SQBool raiseerror) {
    ObjPtr proto;
    std::string desc;
    SQInteger line = 0, column = 0;
    if (!compile_chunk(v, read, p, sourcename, proto, desc, line, column)) {
        v->last_error = SQString::make(desc);
        v->error_set_in_native = true;
        if (raiseerror && v->shared()->compiler_error)
            v->shared()->compiler_error(v, desc.c_str(), sourcename ? sourcename : "", line,
                                        column);
        return SQ_ERROR;
    }
    auto* c = new SQClosure(v->shared());
    ObjPtr co(OT_CLOSURE, c);
    c->proto = proto;
    v->push(std::move(co));
    return SQ_OK;
}

SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename,
                          SQBool raiseerror) {
    BufferReader r{s, size < 0 ? static_cast<SQInteger>(std::strlen(s)) : size, 0};
    return sq_compile(v, buffer_read, &r, sourcename, raiseerror);
}

void sq_enabledebuginfo(HSQUIRRELVM, SQBool) {}
void sq_notifyallexceptions(HSQUIRRELVM, SQBool) {}
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f) {
    v->shared()->compiler_error = f;
}

// ---------------------------------------------------------------- stack

void sq_push(HSQUIRRELVM v, SQInteger idx) { v->push(v->api(idx)); }
void sq_pop(HSQUIRRELVM v, SQInteger n) {
    // never below the values of the current call's caller
    SQInteger available = v->top - v->api_base();
    v->pop(n < available ? n : available);
}
void sq_poptop(HSQUIRRELVM v) { v->pop(1); }
void sq_remove(HSQUIRRELVM v, SQInteger idx) {
    SQInteger i = v->api_abs(idx);
    if (i < 0 || i >= v->top) return;
    for (SQInteger k = i; k + 1 < v->top; ++k) v->stack[k] = std::move(v->stack[k + 1]);
    v->pop(1);
}
SQInteger sq_gettop(HSQUIRRELVM v) { return v->top - v->api_base(); }
void sq_settop(HSQUIRRELVM v, SQInteger newtop) {
    SQInteger target = v->api_base() + (newtop < 0 ? 0 : newtop);
    if (target < v->top)
        v->truncate(target);
    else
        while (v->top < target) v->push(ObjPtr());
}
void sq_reservestack(HSQUIRRELVM v, SQInteger n) { v->ensure(v->top + n); }
SQInteger sq_cmp(HSQUIRRELVM v) {
    SQInteger r = 0;
    ObjPtr a = v->api(-2), b = v->api(-1);
    guarded(v, [&] { r = v->compare(a, b); });
    return r;
}
void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx) { dest->push(src->api(idx)); }

// ---------------------------------------------------------------- creation

SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size) {
    auto* ud = new SQUserData(v->shared());
    ObjPtr o(OT_USERDATA, ud);
    ud->data.resize(size);
    v->push(std::move(o));
    return size ? ud->data.data() : nullptr;
}
void sq_newtable(HSQUIRRELVM v) { v->push(SQTable::make(v->shared())); }
void sq_newarray(HSQUIRRELVM v, SQInteger size) { v->push(SQArray::make(v->shared(), size)); }
void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQInteger nfreevars) {
    ObjPtr nc = new_native(v->shared(), func, nullptr, 0, nullptr);
    SQInteger n = nfreevars < 0 ? 0 : nfreevars;
    if (n > v->top - v->api_base()) n = v->top - v->api_base();
    for (SQInteger i = v->top - n; i < v->top; ++i)
        obj_of<SQNativeClosure>(nc)->outers.push_back(v->stack[i]);
    v->pop(n);
    v->push(std::move(nc));
}
SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask) {
    ObjPtr& o = v->api(-1);
    if (o._type != OT_NATIVECLOSURE) return api_error(v, TXT_NATIVE_CLOSURE_EXPECTED);
    auto* nc = obj_of<SQNativeClosure>(o);
    nc->typecheck.clear();
    if (typemask && !compile_typemask(typemask, nc->typecheck))
        return api_error(v, TXT_INVALID_TYPEMASK);
    if (nparamscheck == SQ_MATCHTYPEMASKSTRING)
        nc->nparamscheck = static_cast<SQInteger>(nc->typecheck.size());
    else
        nc->nparamscheck = nparamscheck;
    return SQ_OK;
}
SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = v->api(idx);
    ObjPtr env = v->api(-1);
    if (env._type != OT_TABLE && env._type != OT_CLASS && env._type != OT_INSTANCE)
        return api_error(v, TXT_INVALID_ENVIRONMENT);
    ObjPtr weak = make_weakref(env);
    if (o._type == OT_CLOSURE) {
        auto* src = obj_of<SQClosure>(o);
        auto* c = new SQClosure(v->shared());
        ObjPtr co(OT_CLOSURE, c);
        c->proto = src->proto;
        c->outers = src->outers;
        c->defaults = src->defaults;
        c->env = weak;
        v->pop();
        v->push(std::move(co));
        return SQ_OK;
    }
    if (o._type == OT_NATIVECLOSURE) {
        auto* src = obj_of<SQNativeClosure>(o);
        auto* c = new SQNativeClosure(v->shared());
        ObjPtr co(OT_NATIVECLOSURE, c);
        c->fn = src->fn;
        c->outers = src->outers;
        c->nparamscheck = src->nparamscheck;
        c->typecheck = src->typecheck;
        c->name = src->name;
        c->env = weak;
        v->pop();
        v->push(std::move(co));
        return SQ_OK;
    }
    return api_error(v, TXT_THE_TARGET_IS_NOT_A_CLOSURE);
}
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len) {
    if (!s) {
        v->push(ObjPtr());
        return;
    }
    v->push(
        SQString::make(std::string_view(s, len < 0 ? std::strlen(s) : static_cast<size_t>(len))));
}
void sq_pushfloat(HSQUIRRELVM v, SQFloat f) { v->push(ObjPtr::real(f)); }
void sq_pushinteger(HSQUIRRELVM v, SQInteger n) { v->push(ObjPtr::integer(n)); }
void sq_pushbool(HSQUIRRELVM v, SQBool b) { v->push(ObjPtr::boolean(b != 0)); }
void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p) { v->push(ObjPtr::userpointer(p)); }
void sq_pushnull(HSQUIRRELVM v) { v->push(ObjPtr()); }
SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx) { return v->api(idx)._type; }
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr& o = v->api(idx);
    switch (o._type) {
        case OT_STRING:
            return static_cast<SQInteger>(str_of(o)->text.size());
        case OT_ARRAY:
            return static_cast<SQInteger>(obj_of<SQArray>(o)->values.size());
        case OT_TABLE:
            return static_cast<SQInteger>(obj_of<SQTable>(o)->live);
        case OT_USERDATA:
            return static_cast<SQInteger>(obj_of<SQUserData>(o)->data.size());
        default:
            return -1;
    }
}
SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = v->api(idx);
    if (o._type != OT_CLASS) return api_error(v, TXT_NOT_A_CLASS);
    v->push(obj_of<SQClass>(o)->base);
    return SQ_OK;
}
SQBool sq_instanceof(HSQUIRRELVM v) {
    ObjPtr a = v->api(-2), b = v->api(-1);
    return a._type == OT_INSTANCE && b._type == OT_CLASS &&
           instance_of(obj_of<SQInstance>(a)->klass(), obj_of<SQClass>(b));
}
void sq_tostring(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = v->api(idx);
    ObjPtr s;
    if (SQ_FAILED(guarded(v, [&] { s = v->to_string(o); })))
        s = SQString::make(pointer_text(type_name(o._type), o._unVal.pRefCounted));
    v->push(std::move(s));
}
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b) {
    *b = is_false(v->api(idx)) ? SQFalse : SQTrue;
}
SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c) {
    ObjPtr& o = v->api(idx);
    if (o._type != OT_STRING) return SQ_ERROR;
    *c = str_of(o)->text.c_str();
    return SQ_OK;
}
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i) {
    ObjPtr& o = v->api(idx);
    if (!(o._type & SQOBJECT_NUMERIC)) return SQ_ERROR;
    *i = number_int(o);
    return SQ_OK;
}
SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f) {
    ObjPtr& o = v->api(idx);
    if (!(o._type & SQOBJECT_NUMERIC)) return SQ_ERROR;
    *f = number_float(o);
    return SQ_OK;
}
SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b) {
    ObjPtr& o = v->api(idx);
    if (o._type != OT_BOOL) return SQ_ERROR;
    *b = o._unVal.nInteger ? SQTrue : SQFalse;
    return SQ_OK;
}
SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread) {
    ObjPtr& o = v->api(idx);
    if (o._type != OT_THREAD) return api_error(v, TXT_THREAD_EXPECTED);
    *thread = obj_of<SQVM>(o);
    return SQ_OK;
}
SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p) {
    ObjPtr& o = v->api(idx);
    if (o._type != OT_USERPOINTER) return SQ_ERROR;
    *p = o._unVal.pUserPointer;
    return SQ_OK;
}
SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer* typetag) {
    ObjPtr& o = v->api(idx);
    if (o._type != OT_USERDATA) return api_error(v, TXT_USERDATA_EXPECTED);
    auto* ud = obj_of<SQUserData>(o);
    *p = ud->data.empty() ? nullptr : ud->data.data();
    if (typetag) *typetag = ud->typetag;
    return SQ_OK;
}
SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag) {
    ObjPtr& o = v->api(idx);
    if (o._type == OT_CLASS)
        obj_of<SQClass>(o)->typetag = typetag;
    else if (o._type == OT_USERDATA)
        obj_of<SQUserData>(o)->typetag = typetag;
    else
        return api_error(v, TXT_WRONG_TYPE);
    return SQ_OK;
}
SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag) {
    SQObject o = v->api(idx);
    return sq_getobjtypetag(&o, typetag) == SQ_OK ? SQ_OK : api_error(v, TXT_WRONG_TYPE);
}
void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook) {
    ObjPtr& o = v->api(idx);
    if (o._type == OT_INSTANCE)
        obj_of<SQInstance>(o)->hook = hook;
    else if (o._type == OT_USERDATA)
        obj_of<SQUserData>(o)->hook = hook;
}
SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize) {
    auto& s = v->shared()->scratch;
    size_t want = minsize > 0 ? static_cast<size_t>(minsize) : 1;
    if (s.size() < want) s.resize(want);
    return s.data();
}
SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger* nparams,
                           SQUnsignedInteger* nfreevars) {
    ObjPtr& o = v->api(idx);
    if (o._type != OT_CLOSURE) return api_error(v, TXT_THE_OBJECT_IS_NOT_A_CLOSURE);
    auto* fp = obj_of<SQClosure>(o)->fp();
    if (nparams) *nparams = static_cast<SQUnsignedInteger>(fp->params.size());
    if (nfreevars) *nfreevars = static_cast<SQUnsignedInteger>(fp->freevars.size());
    return SQ_OK;
}
SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name) {
    ObjPtr& o = v->api(idx);
    if (o._type != OT_NATIVECLOSURE) return api_error(v, TXT_THE_OBJECT_IS_NOT_A_NATIVECLOSURE);
    obj_of<SQNativeClosure>(o)->name = SQString::make(name ? name : "");
    return SQ_OK;
}
SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer p) {
    ObjPtr& o = v->api(idx);
    if (o._type != OT_INSTANCE) return api_error(v, TXT_NOT_INSTANCE);
    obj_of<SQInstance>(o)->up = p;
    return SQ_OK;
}
SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer typetag) {
    ObjPtr& o = v->api(idx);
    if (o._type != OT_INSTANCE) return api_error(v, TXT_NOT_INSTANCE);
    auto* inst = obj_of<SQInstance>(o);
    if (typetag) {
        bool found = false;
        for (SQClass* c = inst->klass(); c && !found; c = c->base_class())
            found = c->typetag == typetag;
        if (!found) return api_error(v, TXT_INVALID_TYPE_TAG);
    }
    *p = inst->up;
    return SQ_OK;
}
SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase) {
    ObjPtr base;
    if (hasbase) {
        base = v->api(-1);
        if (base._type != OT_CLASS) return api_error(v, TXT_NOT_A_CLASS);
    }
    auto* c = new SQClass(v->shared());
    ObjPtr co(OT_CLASS, c);
    if (hasbase) {
        c->inherit(base);
        v->pop();
    }
    v->push(std::move(co));
    return SQ_OK;
}
SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr c = v->api(idx);
    if (c._type != OT_CLASS) return api_error(v, TXT_NOT_A_CLASS);
    v->push(v->create_instance(obj_of<SQClass>(c)));
    return SQ_OK;
}
SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr c = v->api(idx);
    if (c._type != OT_CLASS) return api_error(v, TXT_NOT_A_CLASS);
    ObjPtr key = v->api(-2), val = v->api(-1);
    SQClass* cls = obj_of<SQClass>(c);
    ObjPtr old;
    if (key.is_null()) {
        old = cls->attrs;
        cls->attrs = val;
    } else {
        auto* m = cls->members->get(key);
        if (!m) return api_error(v, TXT_NO_MEMBER);
        ClassMember& slot = cls->member(*m);
        old = slot.attrs;
        slot.attrs = val;
    }
    v->pop(2);
    v->push(std::move(old));
    return SQ_OK;
}
SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr c = v->api(idx);
    if (c._type != OT_CLASS) return api_error(v, TXT_NOT_A_CLASS);
    ObjPtr key = v->api(-1);
    SQClass* cls = obj_of<SQClass>(c);
    ObjPtr out;
    if (key.is_null()) {
        out = cls->attrs;
    } else {
        auto* m = cls->members->get(key);
        if (!m) return api_error(v, TXT_NO_MEMBER);
        out = cls->member(*m).attrs;
    }
    v->pop();
    v->push(std::move(out));
    return SQ_OK;
}
SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = v->api(idx);
    if (o._type != OT_INSTANCE) return api_error(v, TXT_NOT_INSTANCE);
    v->push(obj_of<SQInstance>(o)->cls);
    return SQ_OK;
}
void sq_weakref(HSQUIRRELVM v, SQInteger idx) { v->push(make_weakref(v->api(idx))); }

// ---------------------------------------------------------------- objects

SQRESULT sq_pushroottable(HSQUIRRELVM v) {
    v->push(v->roottable);
    return SQ_OK;
}
SQRESULT sq_pushregistrytable(HSQUIRRELVM v) {
    v->push(v->shared()->registry);
    return SQ_OK;
}
SQRESULT sq_pushconsttable(HSQUIRRELVM v) {
    v->push(v->shared()->consts);
    return SQ_OK;
}
void sq_setroottable(HSQUIRRELVM v) {
    ObjPtr o = v->api(-1);
    if (o._type != OT_TABLE && o._type != OT_NULL) {
        api_error(v, TXT_INVALID_TYPE);
        return;
    }
    v->roottable = o;
    v->pop();
}
void sq_setconsttable(HSQUIRRELVM v) {
    ObjPtr o = v->api(-1);
    if (o._type != OT_TABLE) {
        api_error(v, TXT_INVALID_TYPE_EXPECTED_TABLE);
        return;
    }
    v->shared()->consts = o;
    v->pop();
}
SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) {
    ObjPtr self = v->api(idx), key = v->api(-2), val = v->api(-1);
    if (self._type != OT_TABLE && self._type != OT_CLASS) return api_error(v, TXT_INVALID_TYPE);
    SQRESULT r = guarded(v, [&] { v->newslot(self, key, val, bstatic != 0, nullptr); });
    v->pop(2);
    return r;
}
SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    ObjPtr self = v->api(idx), key = v->api(-1), old;
    SQRESULT r = guarded(v, [&] { v->delete_slot(self, key, old); });
    v->pop();
    if (SQ_SUCCEEDED(r) && pushval) v->push(std::move(old));
    return r;
}
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = v->api(idx), key = v->api(-2), val = v->api(-1);
    bool ok = false;
    SQRESULT r = guarded(v, [&] { ok = v->set(self, key, val, true); });
    v->pop(2);
    if (SQ_FAILED(r)) return r;
    if (!ok) return api_error(v, index_missing_text(key).c_str());
    return SQ_OK;
}
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = v->api(idx), key = v->api(-1), out;
    v->pop();
    bool ok = false;
    SQRESULT r = guarded(v, [&] { ok = v->get(self, key, out, false, true); });
    if (SQ_FAILED(r)) return r;
    if (!ok) return api_error(v, TXT_INDEX_MISSING_RAW);
    v->push(std::move(out));
    return SQ_OK;
}
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = v->api(idx), key = v->api(-1), out;
    v->pop();
    if (!v->get(self, key, out, true, false)) return api_error(v, TXT_INDEX_MISSING_RAW);
    v->push(std::move(out));
    return SQ_OK;
}
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = v->api(idx), key = v->api(-2), val = v->api(-1);
    v->pop(2);
    if (key._type == OT_NULL) return api_error(v, TXT_NULL_INDEX);
    switch (self._type) {
        case OT_TABLE:
            obj_of<SQTable>(self)->newslot(key, val);
            return SQ_OK;
        case OT_CLASS:
            return guarded(v, [&] {
                v->class_newmember(obj_of<SQClass>(self), key, val, nullptr, false, false);
            });
        case OT_INSTANCE:
        case OT_ARRAY: {
            bool ok = false;
            SQRESULT r = guarded(v, [&] { ok = v->set(self, key, val, false); });
            if (SQ_FAILED(r)) return r;
            return ok ? SQ_OK : api_error(v, TXT_INDEX_MISSING_RAW);
        }
        default:
            return api_error(v, TXT_RAWSET_TYPE);
    }
}
SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    ObjPtr self = v->api(idx), key = v->api(-1), old;
    v->pop();
    if (self._type != OT_TABLE) return api_error(v, TXT_RAWDELETE_TYPE);
    obj_of<SQTable>(self)->remove(key, &old);
    if (pushval) v->push(std::move(old));
    return SQ_OK;
}
SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr a = v->api(idx), val = v->api(-1);
    if (a._type != OT_ARRAY) return api_error(v, TXT_THE_OBJECT_IS_NOT_AN_ARRAY);
    obj_of<SQArray>(a)->values.push_back(val);
    v->pop();
    return SQ_OK;
}
SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    ObjPtr a = v->api(idx);
    if (a._type != OT_ARRAY) return api_error(v, TXT_THE_OBJECT_IS_NOT_AN_ARRAY);
    auto& vals = obj_of<SQArray>(a)->values;
    if (vals.empty()) return api_error(v, TXT_EMPTY_ARRAY);
    ObjPtr last = std::move(vals.back());
    vals.pop_back();
    if (pushval) v->push(std::move(last));
    return SQ_OK;
}
SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize) {
    ObjPtr a = v->api(idx);
    if (a._type != OT_ARRAY) return api_error(v, TXT_THE_OBJECT_IS_NOT_AN_ARRAY);
    if (newsize < 0) return api_error(v, TXT_NEGATIVE_SIZE);
    obj_of<SQArray>(a)->values.resize(static_cast<size_t>(newsize));
    return SQ_OK;
}
SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr a = v->api(idx);
    if (a._type != OT_ARRAY) return api_error(v, TXT_THE_OBJECT_IS_NOT_AN_ARRAY);
    auto& vals = obj_of<SQArray>(a)->values;
    std::reverse(vals.begin(), vals.end());
    return SQ_OK;
}
SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx) {
    ObjPtr a = v->api(idx);
    if (a._type != OT_ARRAY) return api_error(v, TXT_THE_OBJECT_IS_NOT_AN_ARRAY);
    auto& vals = obj_of<SQArray>(a)->values;
    if (itemidx < 0 || static_cast<size_t>(itemidx) >= vals.size())
        return api_error(v, TXT_INDEX_OUT_OF_RANGE);
    vals.erase(vals.begin() + itemidx);
    return SQ_OK;
}
SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos) {
    ObjPtr a = v->api(idx), val = v->api(-1);
    if (a._type != OT_ARRAY) return api_error(v, TXT_THE_OBJECT_IS_NOT_AN_ARRAY);
    auto& vals = obj_of<SQArray>(a)->values;
    if (destpos < 0 || static_cast<size_t>(destpos) > vals.size())
        return api_error(v, TXT_INDEX_OUT_OF_RANGE);
    vals.insert(vals.begin() + destpos, val);
    v->pop();
    return SQ_OK;
}
SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = v->api(idx), d = v->api(-1);
    if (d._type != OT_TABLE && d._type != OT_NULL) return api_error(v, TXT_DELEGATE_TYPE);
    if (self._type == OT_TABLE)
        obj_of<SQTable>(self)->delegate = d;
    else if (self._type == OT_USERDATA)
        obj_of<SQUserData>(self)->delegate = d;
    else
        return api_error(v, TXT_WRONG_TYPE);
    v->pop();
    return SQ_OK;
}
SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr self = v->api(idx);
    if (self._type == OT_TABLE)
        v->push(obj_of<SQTable>(self)->delegate);
    else if (self._type == OT_USERDATA)
        v->push(obj_of<SQUserData>(self)->delegate);
    else
        return api_error(v, TXT_WRONG_TYPE);
    return SQ_OK;
}
SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = v->api(idx), c;
    SQRESULT r = guarded(v, [&] { c = v->clone(o); });
    if (SQ_SUCCEEDED(r)) v->push(std::move(c));
    return r;
}
SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQInteger nval) {
    ObjPtr o = v->api(idx), val = v->api(-1);
    std::vector<ObjPtr>* outers = nullptr;
    if (o._type == OT_CLOSURE)
        outers = &obj_of<SQClosure>(o)->outers;
    else if (o._type == OT_NATIVECLOSURE)
        outers = &obj_of<SQNativeClosure>(o)->outers;
    if (!outers || nval < 0 || static_cast<size_t>(nval) >= outers->size())
        return api_error(v, TXT_INVALID_FREE_VAR_INDEX);
    (*outers)[static_cast<size_t>(nval)] = val;
    v->pop();
    return SQ_OK;
}
const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQInteger n) {
    ObjPtr o = v->api(idx);
    if (n < 0) return nullptr;
    size_t nval = static_cast<size_t>(n);
    if (o._type == OT_CLOSURE) {
        auto* c = obj_of<SQClosure>(o);
        if (nval >= c->outers.size()) return nullptr;
        v->push(c->outers[nval]);
        return str_of(c->fp()->freevars[nval])->text.c_str();
    }
    if (o._type == OT_NATIVECLOSURE) {
        auto* c = obj_of<SQNativeClosure>(o);
        if (nval >= c->outers.size()) return nullptr;
        v->push(c->outers[nval]);
        return "@NATIVE";
    }
    return nullptr;
}
SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = v->api(idx), iter = v->api(-1);
    switch (o._type) {
        case OT_ARRAY: {
            SQInteger i = iter._type == OT_INTEGER ? iter._unVal.nInteger : 0;
            auto& vals = obj_of<SQArray>(o)->values;
            if (i < 0 || static_cast<size_t>(i) >= vals.size()) return SQ_ERROR;
            ObjPtr val = vals[static_cast<size_t>(i)];
            v->api(-1) = ObjPtr::integer(i + 1);
            v->push(ObjPtr::integer(i));
            v->push(std::move(val));
            return SQ_OK;
        }
        case OT_TABLE:
        case OT_CLASS:
        case OT_INSTANCE: {
            SQTable* t = o._type == OT_TABLE   ? obj_of<SQTable>(o)
                         : o._type == OT_CLASS ? obj_of<SQClass>(o)->members
                                               : obj_of<SQInstance>(o)->klass()->members;
            SQInteger pos = iter._type == OT_INTEGER ? iter._unVal.nInteger : 0;
            ObjPtr k, val;
            SQInteger nxt = t->next(pos, k, val);
            if (nxt < 0) return SQ_ERROR;
            if (o._type != OT_TABLE) v->get(o, k, val, true, false);
            v->api(-1) = ObjPtr::integer(nxt);
            v->push(std::move(k));
            v->push(std::move(val));
            return SQ_OK;
        }
        default:
            return api_error(v, TXT_CANNOT_ITERATE);
    }
}
SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = v->api(idx);
    if (o._type != OT_WEAKREF) return api_error(v, TXT_THE_OBJECT_MUST_BE_A_WEAKREF);
    v->push(ObjPtr(obj_of<SQWeakRef>(o)->target));
    return SQ_OK;
}
SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx) {
    ObjPtr o = v->api(idx);
    if (o._type == OT_TABLE)
        obj_of<SQTable>(o)->clear();
    else if (o._type == OT_ARRAY)
        obj_of<SQArray>(o)->values.clear();
    else
        return api_error(v, TXT_CLEAR_TYPE);
    return SQ_OK;
}

// ---------------------------------------------------------------- calls

SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror) {
    if (v->state == SQ_VMSTATE_SUSPENDED) return api_error(v, TXT_VM_BUSY);
    SQInteger fi = v->top - params - 1;
    if (params < 1 || fi < v->api_base()) return api_error(v, TXT_WRONG_PARAMS);
    // keep the callee in place for the caller: the call runs on a copy of it
    v->ensure(v->top + 1);
    for (SQInteger i = v->top; i > fi + 1; --i) v->stack[i] = std::move(v->stack[i - 1]);
    v->stack[fi + 1] = v->stack[fi];
    ++v->top;
    ObjPtr result;
    int r = v->call_ex(params, raiseerror != 0, &result);
    if (r == call_failed) {
        v->error_set_in_native = true;
        return SQ_ERROR;
    }
    if (r == call_done && retval) v->push(std::move(result));
    return SQ_OK;
}
SQRESULT sq_resume(HSQUIRRELVM v, SQBool, SQBool) { return api_error(v, TXT_RESUME_API); }

const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx) {
    if (level >= v->frames.size()) return nullptr;
    Frame& f = v->frames[v->frames.size() - 1 - level];
    if (f.native) return nullptr;
    SQClosure* cl = obj_of<SQClosure>(f.closure);
    SQFunctionProto* fp = cl->fp();
    if (idx < cl->outers.size()) {
        v->push(cl->outers[idx]);
        return str_of(fp->freevars[idx])->text.c_str();
    }
    idx -= static_cast<SQUnsignedInteger>(cl->outers.size());
    SQInteger pc = f.pc > 0 ? f.pc - 1 : 0;
    // the locals live at the current instruction, most recently declared first: `this`
    // comes last
    for (auto it = fp->locals.rbegin(); it != fp->locals.rend(); ++it) {
        const LocalVarInfo& l = *it;
        if (l.name.is_null() || pc < l.start_pc || (l.end_pc >= 0 && pc >= l.end_pc)) continue;
        if (idx-- == 0) {
            v->push(v->stack[f.base + l.slot]);
            return str_of(l.name)->text.c_str();
        }
    }
    return nullptr;
}
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err) { return api_error(v, err ? err : ""); }
void sq_reseterror(HSQUIRRELVM v) {
    v->last_error.reset();
    v->error_set_in_native = false;
}
void sq_getlasterror(HSQUIRRELVM v) { v->push(v->last_error); }

// ---------------------------------------------------------------- handles

SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po) {
    *po = v->api(idx);
    return SQ_OK;
}
void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj) { v->push(ObjPtr(obj)); }
void sq_addref(HSQUIRRELVM v, HSQOBJECT* po) {
    if (!ISREFCOUNTED(po->_type)) return;
    po->_unVal.pRefCounted->add_ref();
    v->shared()->extra_roots.push_back(*po);
}
SQBool sq_release(HSQUIRRELVM v, HSQOBJECT* po) {
    if (!ISREFCOUNTED(po->_type)) return SQTrue;
    auto& roots = v->shared()->extra_roots;
    size_t remaining = 0;
    bool found = false;
    for (size_t i = roots.size(); i-- > 0;) {
        if (roots[i]._unVal.pRefCounted == po->_unVal.pRefCounted) {
            if (!found) {
                roots.erase(roots.begin() + static_cast<long>(i));
                found = true;
            } else {
                ++remaining;
            }
        }
    }
    if (!found) return SQFalse;
    SQRefCounted* r = po->_unVal.pRefCounted;
    if (remaining == 0) sq_resetobject(v, po);
    r->release();
    return remaining == 0 ? SQTrue : SQFalse;
}
void sq_resetobject(HSQUIRRELVM, HSQOBJECT* po) {
    po->_type = OT_NULL;
    po->_unVal.pRefCounted = nullptr;
}
const SQChar* sq_objtostring(HSQOBJECT* o) {
    return o->_type == OT_STRING ? str_of(*o)->text.c_str() : nullptr;
}
SQBool sq_objtobool(HSQOBJECT* o) { return is_false(*o) ? SQFalse : SQTrue; }
SQInteger sq_objtointeger(HSQOBJECT* o) {
    return (o->_type & SQOBJECT_NUMERIC) ? number_int(*o) : 0;
}
SQFloat sq_objtofloat(HSQOBJECT* o) { return (o->_type & SQOBJECT_NUMERIC) ? number_float(*o) : 0; }
SQRESULT sq_getobjtypetag(HSQOBJECT* o, SQUserPointer* typetag) {
    switch (o->_type) {
        case OT_INSTANCE:
            *typetag = obj_of<SQInstance>(*o)->klass()->typetag;
            return SQ_OK;
        case OT_CLASS:
            *typetag = obj_of<SQClass>(*o)->typetag;
            return SQ_OK;
        case OT_USERDATA:
            *typetag = obj_of<SQUserData>(*o)->typetag;
            return SQ_OK;
        default:
            return SQ_ERROR;
    }
}

SQInteger sq_collectgarbage(HSQUIRRELVM v) { return v->shared()->collect(); }

SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si) {
    if (level < 0 || static_cast<size_t>(level) >= v->frames.size()) return SQ_ERROR;
    Frame& f = v->frames[v->frames.size() - 1 - static_cast<size_t>(level)];
    si->funcname = "unknown";
    if (f.native) {
        auto* nc = obj_of<SQNativeClosure>(f.closure);
        if (!nc->name.is_null()) si->funcname = str_of(nc->name)->text.c_str();
        si->source = "NATIVE";
        si->line = -1;
    } else {
        auto* fp = obj_of<SQClosure>(f.closure)->fp();
        if (fp->name._type == OT_STRING) si->funcname = str_of(fp->name)->text.c_str();
        si->source = fp->source._type == OT_STRING ? str_of(fp->source)->text.c_str() : "unknown";
        si->line = stack_line(f);
    }
    return SQ_OK;
}
void sq_setdebughook(HSQUIRRELVM v) {
    v->shared()->debug_hook = v->api(-1);
    v->pop();
}
void sq_seterrorhandler(HSQUIRRELVM v) {
    v->shared()->error_handler = v->api(-1);
    v->pop();
}
