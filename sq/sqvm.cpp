/*
 * Carries out the VM's operations on tagged values: reading, writing, creating and deleting slots,
 * conversion to text, arithmetic, comparison, instance creation and cloning. Most of them switch
 * on the type tag, try the built-in behaviour, and then ask meta_method for a metamethod, which
 * runs on the VM stack. Errors leave through raise, which stores the error object in last_error
 * and throws an empty ScriptError. call_metamethod swallows such a throw and returns false, so its
 * callers fall back as if the metamethod had not answered. Class members are found in two steps: a
 * table maps the key to a code, and the code gives an index into either the fields or the methods
 * vector.
 */
#include "sq/sqvm.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "sq/sqarith.h"
#include "sq/sqopcodes.h"
#include "sq/sqtexts.h"

namespace sq {

void gc_mark(const SQObject& o, std::vector<SQCollectable*>& work);

namespace {

// Supplies the symbol for TXT_ARITH. Bitwise operators do not get this far, because arith reports
// them with TXT_BITWISE_PAIR first.
const char* arith_symbol(int op) {
    switch (op) {
        case AR_ADD:
            return "+";
        case AR_SUB:
            return "-";
        case AR_MUL:
            return "*";
        case AR_DIV:
            return "/";
        case AR_MOD:
            return "%";
        default:
            return "?";
    }
}
// The null result must not reach meta_key, which compares names with strcmp. arith guards against
// that by raising for operators from AR_BAND upward before it asks for a name.
const char* arith_meta(int op) {
    switch (op) {
        case AR_ADD:
            return "_add";
        case AR_SUB:
            return "_sub";
        case AR_MUL:
            return "_mul";
        case AR_DIV:
            return "_div";
        case AR_MOD:
            return "_modulo";
        default:
            return nullptr;
    }
}

}  // namespace

// Differs from type_name in telling script closures from native ones. text_of uses it, so the two
// kinds print differently.
const char* raw_type_name(int ti) {
    SQObjectType t = static_cast<SQObjectType>(ti);
    switch (t) {
        case OT_CLOSURE:
            return "closure";
        case OT_NATIVECLOSURE:
            return "nativeclosure";
        default:
            return type_name(t);
    }
}

// Walks from c up through its bases and includes c itself, so a class counts as derived from
// itself. A null c or a null base gives false.
bool instance_of(SQClass* c, SQClass* base) {
    for (; c; c = c->base_class())
        if (c == base) return true;
    return false;
}

// Infinities and nan are spelled out by hand because the C library's spelling can vary. Other
// values get the six significant digits of %g: 3.0 becomes 3 and 1234567.0 becomes 1.23457e+06.
std::string float_text(SQFloat f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f < 0 ? "-inf" : "inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

std::string pointer_text(const char* type, const void* p) {
    // %p prints null in a form that depends on the library, so this text is built by hand. For the
    // type null it reads (null : 0x(nil)).
    if (!p) return std::string("(") + type + " : 0x(nil))";
    // "0x" before the C library's own pointer form, which brings its own "0x" here
    char buf[96];
    // snprintf cuts the text at 95 characters plus the terminator, so a long type name cannot
    // overrun buf.
    std::snprintf(buf, sizeof buf, "(%s : 0x%p)", type, p);
    return buf;
}

SQVM::SQVM(SQSharedState* s) : SQCollectable(s) {
    stack.resize(64);
    // The shared state lists the VM by plain pointer. The destructor has to take the entry out
    // again, or the list would keep a dangling pointer.
    s->vms.push_back(this);
}

SQVM::~SQVM() {
    auto& vms = ss->vms;
    for (size_t i = 0; i < vms.size(); ++i)
        if (vms[i] == this) {
            vms.erase(vms.begin() + static_cast<long>(i));
            break;
        }
}

// Drops what the VM refers to and leaves it idle with a small empty stack. An object-holding
// member added to the VM belongs here and in mark_children.
void SQVM::release_children() {
    frames.clear();
    traps.clear();
    // The old values are moved aside and die when this function returns. By then top, the stack
    // and the state agree with each other, so whatever their destruction reaches does not find a
    // half-cleared VM.
    std::vector<ObjPtr> gone = std::move(stack);
    // A moved-from vector has unspecified contents. Clearing it first makes the resize produce
    // eight fresh entries.
    stack.clear();
    stack.resize(8);
    top = 0;
    roottable.reset();
    last_error.reset();
    suspend_value.reset();
    thread_closure.reset();
    state = SQ_VMSTATE_IDLE;
}

void SQVM::mark_children(std::vector<SQCollectable*>& work) {
    // Slots at top and above are not live, so a leftover value there does not keep an object
    // marked.
    for (SQInteger i = 0; i < top; ++i) gc_mark(stack[i], work);
    for (auto& f : frames) {
        gc_mark(f.closure, work);
        for (auto& v : f.varargs) gc_mark(v, work);
        // The frame holds its generator as a bare pointer, so it is wrapped in an object of the
        // right type for gc_mark.
        if (f.generator) gc_mark(ObjPtr(OT_GENERATOR, f.generator), work);
    }
    gc_mark(roottable, work);
    gc_mark(last_error, work);
    gc_mark(suspend_value, work);
    gc_mark(thread_closure, work);
}

// Makes room for at least n slots and at least doubles the size: from 64, a request for 70 gives
// 128 and one for 200 gives 200. The resize may move the elements, so references into stack,
// including those returned by api, do not survive it. n must not be negative, since it is cast to
// an unsigned size.
void SQVM::grow(SQInteger n) {
    size_t want = stack.size() * 2;
    if (want < static_cast<size_t>(n)) want = static_cast<size_t>(n);
    stack.resize(want);
}

// Inside a native call, positive indices count from that frame's base. Otherwise they count from
// the bottom of the stack.
SQInteger SQVM::api_base() const {
    if (!frames.empty() && frames.back().native) return frames.back().base;
    return 0;
}

// Positive indices start at 1 and others count back from top. With base 10 and top 15, index 1 is
// slot 10 and index -1 is slot 14. Index 0 gives top itself, which api treats as out of range.
SQInteger SQVM::api_abs(SQInteger idx) const { return idx > 0 ? api_base() + idx - 1 : top + idx; }

ObjPtr& SQVM::api(SQInteger idx) {
    // out-of-range indices read as null; never destroyed, so usable at any time
    static ObjPtr& dummy = *new ObjPtr();
    SQInteger i = api_abs(idx);
    if (i < 0 || i >= top) {
        // The dummy is one shared object that callers can write through, so it is cleared on each
        // use to read as null again.
        dummy.reset();
        return dummy;
    }
    return stack[i];
}

// Does not return. The exception carries no data, so a handler reads the error from last_error,
// which holds its own reference while the stack unwinds. Clearing error_reported keeps a flag left
// by an earlier error from applying to this one.
void SQVM::raise(const SQObject& err) {
    last_error = err;
    error_reported = false;
    throw ScriptError{};
}

void SQVM::raise_text(const std::string& text) { raise(SQString::make(text)); }

// Short text of a value for use inside error messages. It runs no metamethod, so building a
// message cannot start script code. Strings are cut to 50 bytes, floats get up to 14 significant
// digits, and types without a case of their own show just the type name.
std::string message_text(const SQObject& o) {
    char buf[64];
    switch (o._type) {
        case OT_STRING:
            return str_of(o)->text.substr(0, 50);
        case OT_INTEGER:
            return std::to_string(o._unVal.nInteger);
        case OT_FLOAT:
            std::snprintf(buf, sizeof buf, "%.14g", static_cast<double>(o._unVal.fFloat));
            return buf;
        default:
            return type_name(o._type);
    }
}

std::string index_missing_text(const SQObject& key) {
    return fmt_text(TXT_INDEX_MISSING, message_text(key).c_str());
}

void SQVM::raise_index(const SQObject& key) { raise_text(index_missing_text(key)); }

SQInteger stack_line(const Frame& f) {
    // Native frames have no line table, and -1 stands for that.
    if (f.native) return -1;
    auto* fp = obj_of<SQClosure>(f.closure)->fp();
    // pc has already moved past the instruction being executed, so the line is that of pc - 1:
    // with pc 5, instruction 4 is looked up. A frame that has not started has pc 0 and uses
    // instruction 0.
    return fp->line_of(f.pc > 0 ? f.pc - 1 : 0);
}

// ---------------------------------------------------------------- metamethods

const ObjPtr& SQSharedState::meta_key(const char* name) {
    // a small cache on the literal's address in front of the list
    MetaKey*& cached = meta_key_cache[(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name)) *
                                       0x9E3779B97F4A7C15ull) >>
                                      60];
    // The shift by 60 leaves a slot number from 0 to 15, so different names can share a slot.
    // Comparing the address tells a hit from such a collision, which merely costs the search
    // below.
    if (cached && cached->name == name) return cached->key;
    for (auto& k : meta_keys)
        if (k->name == name) {
            cached = k.get();
            return k->key;
        }
    // The same name can exist as several literals at different addresses, so a miss by address is
    // followed by a comparison of the text. Without it the list would gain a second entry for one
    // name.
    for (auto& k : meta_keys)
        if (std::strcmp(k->name, name) == 0) {
            cached = k.get();
            return k->key;
        }
    // Entries are allocated one by one, so cached pointers and returned references stay valid when
    // the list grows. The name pointer itself is kept, so callers must pass a string that lives as
    // long as the shared state, such as a literal.
    meta_keys.push_back(std::make_unique<MetaKey>(MetaKey{name, SQString::make(name)}));
    cached = meta_keys.back().get();
    return cached->key;
}

// Finds a metamethod without calling it. A table or userdata is searched through its delegate
// chain, not in its own slots; an instance or class is searched in the metamethods table of the
// class.
bool SQVM::meta_method(const SQObject& self, const char* name, ObjPtr& fn) {
    switch (self._type) {
        case OT_TABLE:
        case OT_USERDATA: {
            ObjPtr d = self._type == OT_TABLE ? obj_of<SQTable>(self)->delegate
                                              : obj_of<SQUserData>(self)->delegate;
            if (d._type != OT_TABLE) return false;
            const ObjPtr& key = ss->meta_key(name);
            return walk_delegates(d, [&](SQTable& t) {
                const ObjPtr* v = t.get(key);
                if (v) fn = *v;
                return v != nullptr;
            });
        }
        case OT_INSTANCE:
        case OT_CLASS: {
            SQClass* c = self._type == OT_INSTANCE ? obj_of<SQInstance>(self)->klass()
                                                   : obj_of<SQClass>(self);
            auto* m = c->metamethods->get(ss->meta_key(name));
            // A field code would index the wrong vector below, so it counts as no metamethod.
            if (!m || member_is_field(*m)) return false;
            fn = c->methods[member_index(*m)].val;
            return true;
        }
        default:
            return false;
    }
}

// False means either that there is no such metamethod or that it threw. A caller that must tell
// the two apart uses meta_method and call_metamethod separately, as delete_slot does.
bool SQVM::call_meta(const SQObject& self, const char* name, SQInteger nextra, const SQObject* args,
                     ObjPtr& result) {
    ObjPtr fn;
    if (!meta_method(self, name, fn)) return false;
    return call_metamethod(fn, self, nextra, args, result);
}

// Pushes the function, self and the extra arguments, then calls with self counted as an argument.
// For _set, nextra is 2, four values are pushed and the argument count is 3.
bool SQVM::call_metamethod(const ObjPtr& fn, const SQObject& self, SQInteger nextra,
                           const SQObject* args, ObjPtr& result) {
    SQInteger saved_top = top;
    // Held as a counted copy, because a throw inside the metamethod overwrites last_error.
    ObjPtr saved_error = last_error;
    push(fn);
    push(self);
    for (SQInteger i = 0; i < nextra; ++i) push(args[i]);
    try {
        call_throw(nextra + 1, &result);
        return true;
    } catch (ScriptError&) {
        // the throw means only that the metamethod did not answer
        truncate(saved_top);
        // Puts back the earlier error, so a swallowed one cannot be mistaken for it by an outer
        // handler.
        last_error = saved_error;
        return false;
    }
}

// ---------------------------------------------------------------- get / set

bool SQVM::get_default_delegate(const SQObject& self, const SQObject& key, ObjPtr& out) {
    ObjPtr* d = nullptr;
    switch (self._type) {
        case OT_TABLE:
            d = &ss->table_delegate;
            break;
        case OT_ARRAY:
            d = &ss->array_delegate;
            break;
        case OT_STRING:
            d = &ss->string_delegate;
            break;
        // Integers, floats and booleans share one delegate, so a function added for one of them
        // shows up on all three.
        case OT_INTEGER:
        case OT_FLOAT:
        case OT_BOOL:
            d = &ss->number_delegate;
            break;
        case OT_CLOSURE:
        case OT_NATIVECLOSURE:
            d = &ss->closure_delegate;
            break;
        case OT_GENERATOR:
            d = &ss->generator_delegate;
            break;
        case OT_THREAD:
            d = &ss->thread_delegate;
            break;
        case OT_CLASS:
            d = &ss->class_delegate;
            break;
        case OT_INSTANCE:
            d = &ss->instance_delegate;
            break;
        case OT_WEAKREF:
            d = &ss->weakref_delegate;
            break;
        default:
            return false;
    }
    // A delegate that is not a table is treated as absent, so the lookup fails quietly.
    if (d->_type != OT_TABLE) return false;
    if (auto* v = obj_of<SQTable>(*d)->get(key)) {
        out = *v;
        return true;
    }
    return false;
}

namespace {
// The member that a call of the class runs on a new instance.
bool is_constructor_key(const SQObject& key) {
    return key._type == OT_STRING && str_of(key)->text == "constructor";
}

// Looks among ordinary members first and among metamethods second. The stored value is returned as
// it is; get applies deref_weak afterwards.
bool class_member(SQClass* c, const SQObject& key, ObjPtr& out) {
    auto* m = c->members->get(key);
    if (!m) m = c->metamethods->get(key);
    if (!m) return false;
    out = c->member(*m).val;
    return true;
}
}  // namespace

// raw: no delegates; use_meta: also the _get metamethod.
bool SQVM::get(const SQObject& self, const SQObject& key, ObjPtr& out, bool raw, bool use_meta) {
    switch (self._type) {
        case OT_TABLE: {
            SQTable* t = obj_of<SQTable>(self);
            if (auto* v = t->get(key)) {
                out = deref_weak(*v);
                return true;
            }
            if (raw) return false;
            bool found = walk_delegates(t->delegate, [&](SQTable& d) {
                const ObjPtr* v = d.get(key);
                if (v) out = deref_weak(*v);
                return v != nullptr;
            });
            if (found) return true;
            break;
        }
        case OT_ARRAY: {
            if (key._type == OT_INTEGER || key._type == OT_FLOAT) {
                // A float key goes through number_int, so 1.0 and 1 name the same element.
                SQInteger i = number_int(key);
                auto& vals = obj_of<SQArray>(self)->values;
                if (i >= 0 && static_cast<size_t>(i) < vals.size()) {
                    out = deref_weak(vals[static_cast<size_t>(i)]);
                    return true;
                }
                // A numeric index outside the array ends the lookup here. Other keys go on to the
                // default delegate, which is how method names are found on arrays.
                return false;
            }
            break;
        }
        case OT_STRING: {
            if (key._type == OT_INTEGER || key._type == OT_FLOAT) {
                SQInteger i = number_int(key);
                auto& s = str_of(self)->text;
                if (i >= 0 && static_cast<size_t>(i) < s.size()) {
                    // Characters read as signed values: a byte of 200 comes out as -56.
                    out = ObjPtr::integer(static_cast<signed char>(s[static_cast<size_t>(i)]));
                    return true;
                }
                return false;
            }
            break;
        }
        case OT_INSTANCE: {
            SQInstance* inst = obj_of<SQInstance>(self);
            auto* m = inst->klass()->members->get(key);
            if (!m) m = inst->klass()->metamethods->get(key);
            if (m) {
                out = deref_weak(inst->member_value(*m));
                return true;
            }
            break;
        }
        case OT_CLASS: {
            if (class_member(obj_of<SQClass>(self), key, out)) {
                out = deref_weak(out);
                return true;
            }
            break;
        }
        case OT_USERDATA: {
            ObjPtr d = obj_of<SQUserData>(self)->delegate;
            // The delegate takes over as self, so its own chain, the default table delegate and
            // its _get all answer for the userdata. A raw read stops short of this and fails.
            if (d._type == OT_TABLE && !raw) return get(d, key, out, false, use_meta);
            return false;
        }
        default:
            break;
    }
    if (raw) return false;
    // an instance asks its class's _get before the default delegate; a table reaches the
    // default delegate through its own delegate's lookup first; a class's default delegate
    // is reached by calls only
    SQObject arg = key;
    if (use_meta && self._type == OT_INSTANCE && call_meta(self, "_get", 1, &arg, out)) return true;
    if (self._type != OT_CLASS && get_default_delegate(self, key, out)) return true;
    if (use_meta && self._type == OT_TABLE && call_meta(self, "_get", 1, &arg, out)) return true;
    return false;
}

// Turns a failed lookup into an error that names the key. If a _get metamethod threw, its own
// error has been dropped by then and this one takes its place.
void SQVM::get_or_raise(const SQObject& self, const SQObject& key, ObjPtr& out) {
    if (self._type == OT_NULL) raise_index(key);
    if (!get(self, key, out, false, true)) raise_index(key);
}

// Changes an existing slot and does not create one; creation is the work of newslot. The return
// value says whether something accepted the value.
bool SQVM::set(const SQObject& self, const SQObject& key, const SQObject& val, bool use_meta) {
    switch (self._type) {
        case OT_TABLE: {
            SQTable* t = obj_of<SQTable>(self);
            if (t->set(key, val)) return true;
            // The write lands in the delegate that already holds the key, so other tables sharing
            // that delegate see the new value too.
            if (walk_delegates(t->delegate, [&](SQTable& d) { return d.set(key, val); }))
                return true;
            break;
        }
        case OT_ARRAY: {
            if (key._type == OT_INTEGER || key._type == OT_FLOAT) {
                SQInteger i = number_int(key);
                auto& vals = obj_of<SQArray>(self)->values;
                if (i >= 0 && static_cast<size_t>(i) < vals.size()) {
                    vals[static_cast<size_t>(i)] = val;
                    return true;
                }
            }
            // Assignment does not extend an array: with three elements, writing index 3 fails.
            return false;
        }
        case OT_INSTANCE: {
            SQInstance* inst = obj_of<SQInstance>(self);
            auto* m = inst->klass()->members->get(key);
            if (m) {
                // Methods and statics live in the class and are shared by its instances, so they
                // cannot be replaced through one instance.
                if (!member_is_field(*m)) return false;
                // Writes the instance's own copy; the default in the class stays as it was.
                inst->values[member_index(*m)] = val;
                return true;
            }
            break;
        }
        case OT_CLASS: {
            SQClass* c = obj_of<SQClass>(self);
            auto* m = c->members->get(key);
            if (!m) return false;
            // statics are read-only; other members keep taking new values (only adding
            // members ends with the first instance)
            if (!member_is_field(*m) && c->method_static[member_index(*m)]) return false;
            // For a field this changes the default that later instances start with. Existing
            // instances keep the value they copied at creation.
            c->member(*m).val = val;
            // The constructor is also held in a field of its own, which must follow the member or
            // the two would disagree.
            if (is_constructor_key(key)) c->constructor = val;
            return true;
        }
        case OT_USERDATA:
            break;
        default:
            return false;
    }
    if (!use_meta) return false;
    if (self._type != OT_TABLE && self._type != OT_INSTANCE && self._type != OT_USERDATA)
        return false;
    SQObject args[2] = {key, val};
    ObjPtr ignored;
    // The metamethod's return value is ignored; running without a throw counts as success.
    return call_meta(self, "_set", 2, args, ignored);
}

namespace {
// class_newmember uses this to choose the table for a function. A name missing from the list is
// filed as an ordinary member, where meta_method does not look.
bool is_metamethod_name(const SQObject& key) {
    static constexpr std::string_view names[] = {
        "_add",    "_sub",     "_mul",     "_div",      "_unm",       "_modulo",
        "_set",    "_get",     "_typeof",  "_nexti",    "_cmp",       "_call",
        "_cloned", "_newslot", "_delslot", "_tostring", "_newmember", "_inherited"};
    if (key._type != OT_STRING) return false;
    const std::string& text = str_of(key)->text;
    for (std::string_view n : names)
        if (text == n) return true;
    return false;
}
}  // namespace

// Adds or replaces a class member. Plain values go to the fields vector and functions and statics
// to the methods vector; the table entry stores the index together with the kind.
void SQVM::class_newmember(SQClass* c, const SQObject& key, const SQObject& val,
                           const SQObject* attrs, bool is_static, bool allow_meta) {
    // Instances copy the fields when they are created. A field added later would have an index
    // past the end of their values.
    if (c->locked) raise_text(TXT_CLASS_LOCKED);
    if (key._type == OT_NULL) raise_text(TXT_NULL_INDEX);
    if (allow_meta) {
        ObjPtr fn;
        // When _newmember exists it takes over completely and nothing is stored here.
        if (meta_method(ObjPtr(OT_CLASS, c), "_newmember", fn)) {
            push(fn);
            push(ObjPtr(OT_CLASS, c));
            push(key);
            push(val);
            push(attrs ? ObjPtr(*attrs) : ObjPtr());
            push(ObjPtr::boolean(is_static));
            ObjPtr ignored;
            // Called directly, not through call_metamethod, so an error in _newmember reaches the
            // caller. The five arguments are the class, key, value, attributes and static flag.
            call_throw(5, &ignored);
            return;
        }
    }
    // A static goes with the methods even when it is a plain value, because that vector stays with
    // the class and is not copied into instances.
    bool is_method = is_static || val._type == OT_CLOSURE || val._type == OT_NATIVECLOSURE;
    bool is_function = val._type == OT_CLOSURE || val._type == OT_NATIVECLOSURE;
    // The name alone is not enough: an integer stored under _add is an ordinary member.
    SQTable* table = is_function && is_metamethod_name(key) ? c->metamethods : c->members;
    auto* m = table->get(key);
    if (m) {
        bool was_field = member_is_field(*m);
        size_t idx = member_index(*m);
        // The same kind reuses its slot, so the index stays valid. Attributes are replaced just
        // when new ones are given.
        if (was_field && !is_method) {
            c->fields[idx].val = val;
            if (attrs) c->fields[idx].attrs = *attrs;
        } else if (!was_field && is_method) {
            c->methods[idx].val = val;
            c->method_static[idx] = is_static;
            if (attrs) c->methods[idx].attrs = *attrs;
        } else {
            // the member changes kind: give it a fresh slot of the new kind
            auto& vec = is_method ? c->methods : c->fields;
            // The old slot stays unused in its vector. Erasing it would shift the indices that
            // other members' codes rely on.
            vec.push_back({ObjPtr(val), attrs ? ObjPtr(*attrs) : ObjPtr()});
            if (is_method) c->method_static.push_back(is_static);
            table->set(key, member_code(vec.size() - 1, !is_method));
        }
    } else {
        auto& vec = is_method ? c->methods : c->fields;
        vec.push_back({ObjPtr(val), attrs ? ObjPtr(*attrs) : ObjPtr()});
        // method_static runs parallel to methods and must grow with it, since set reads it by the
        // same index.
        if (is_method) c->method_static.push_back(is_static);
        table->newslot(key, member_code(vec.size() - 1, !is_method));
    }
    if (is_constructor_key(key)) c->constructor = val;
}

void SQVM::newslot(const SQObject& self, const SQObject& key, const SQObject& val, bool is_static,
                   const SQObject* attrs) {
    if (key._type == OT_NULL) raise_text(TXT_NULL_INDEX);
    switch (self._type) {
        case OT_TABLE: {
            SQTable* t = obj_of<SQTable>(self);
            // An existing key is simply overwritten, and _newslot is not asked.
            if (t->set(key, val)) return;
            // without an answer from _newslot the slot is made here
            SQObject args[2] = {key, val};
            ObjPtr ignored;
            if (!call_meta(self, "_newslot", 2, args, ignored)) t->newslot(key, val);
            return;
        }
        case OT_CLASS:
            // The last argument turns _newmember off for this route.
            class_newmember(obj_of<SQClass>(self), key, val, attrs, is_static, false);
            return;
        case OT_INSTANCE: {
            SQObject args[2] = {key, val};
            ObjPtr ignored;
            if (!call_meta(self, "_newslot", 2, args, ignored)) raise_text(TXT_INSTANCE_NEWSLOT);
            return;
        }
        default:
            raise_text(fmt_text(TXT_INDEXING, type_name(self._type), type_name(key._type)));
    }
}

void SQVM::delete_slot(const SQObject& self, const SQObject& key, ObjPtr& old) {
    if (self._type != OT_TABLE) raise_text(fmt_text(TXT_CANNOT_DELETE, type_name(self._type)));
    ObjPtr fn;
    // The lookup and the call are kept apart so that a _delslot that throws raises an error, while
    // a table without one falls through to plain removal. With _delslot present, old receives its
    // result and the slot is not removed here.
    if (meta_method(self, "_delslot", fn)) {
        SQObject arg = key;
        if (!call_metamethod(fn, self, 1, &arg, old)) raise_index(key);
        return;
    }
    if (!obj_of<SQTable>(self)->remove(key, &old)) raise_index(key);
}

// ---------------------------------------------------------------- conversions

ObjPtr SQVM::to_string(const SQObject& o) {
    // A string is returned as the same object, without building a new one.
    if (o._type == OT_STRING) return ObjPtr(o);
    return SQString::make(text_of(o));
}

std::string SQVM::text_of(const SQObject& o) {
    switch (o._type) {
        case OT_STRING:
            return str_of(o)->text;
        case OT_INTEGER:
            return std::to_string(o._unVal.nInteger);
        case OT_FLOAT:
            return float_text(o._unVal.fFloat);
        case OT_BOOL:
            return o._unVal.nInteger ? "true" : "false";
        case OT_NULL:
            return pointer_text("null", nullptr);
        case OT_TABLE:
        case OT_INSTANCE:
        case OT_USERDATA: {
            ObjPtr r;
            if (call_meta(o, "_tostring", 0, nullptr, r)) {
                // A result that is not a string is ignored, and the value prints as its type and
                // address.
                if (r._type == OT_STRING) return str_of(r)->text;
            }
            return pointer_text(type_name(o._type), o._unVal.pRefCounted);
        }
        default:
            return pointer_text(raw_type_name(o._type), o._unVal.pRefCounted);
    }
}

ObjPtr SQVM::type_of(const SQObject& o) {
    if (o._type == OT_TABLE || o._type == OT_INSTANCE || o._type == OT_USERDATA) {
        ObjPtr r;
        // Returned as it is, so a _typeof metamethod may yield something other than a string.
        if (call_meta(o, "_typeof", 0, nullptr, r)) return r;
    }
    return SQString::make(type_name(o._type));
}

// ---------------------------------------------------------------- arithmetic

void SQVM::arith(int op, const SQObject& a, const SQObject& b, ObjPtr& out) {
    // Two integers stay integers for every operator, bitwise ones included, so this test has to
    // come before the bitwise check.
    if (a._type == OT_INTEGER && b._type == OT_INTEGER) {
        out = ObjPtr::integer(integer_arith(*this, op, a._unVal.nInteger, b._unVal.nInteger));
        return;
    }
    // Relies on the operator codes placing the bitwise ones from AR_BAND upward. Anything but two
    // integers is refused here, before metamethods are considered.
    if (op >= AR_BAND)
        raise_text(fmt_text(TXT_BITWISE_PAIR, type_name(a._type), type_name(b._type)));
    // One float is enough to make the result a float: 7 / 2.0 gives 3.5.
    if ((a._type & SQOBJECT_NUMERIC) && (b._type & SQOBJECT_NUMERIC)) {
        SQFloat x = number_float(a), y = number_float(b), r = 0;
        switch (op) {
            case AR_ADD:
                r = x + y;
                break;
            case AR_SUB:
                r = x - y;
                break;
            case AR_MUL:
                r = x * y;
                break;
            case AR_DIV:
                r = x / y;
                break;
            case AR_MOD:
                // The result takes the sign of the left operand: -7.0 % 3 gives -1.0.
                r = std::fmod(x, y);
                break;
        }
        out = ObjPtr::real(r);
        return;
    }
    // Joining text comes before metamethods, so a table added to a string uses its _tostring and
    // not its _add.
    if (op == AR_ADD && (a._type == OT_STRING || b._type == OT_STRING)) {
        // a string operand is appended as it is, without a copy of its own
        std::string joined = a._type == OT_STRING ? str_of(a)->text : text_of(a);
        if (b._type == OT_STRING)
            joined += str_of(b)->text;
        else
            joined += text_of(b);
        out = SQString::adopt(std::move(joined));
        return;
    }
    // The left operand alone is asked, so an integer plus a table raises even if the table has
    // _add.
    if (a._type == OT_TABLE || a._type == OT_INSTANCE || a._type == OT_USERDATA) {
        SQObject arg = b;
        if (call_meta(a, arith_meta(op), 1, &arg, out)) return;
    }
    raise_text(fmt_text(TXT_ARITH, arith_symbol(op), type_name(a._type), type_name(b._type)));
}

// Returns -1, 0 or 1 for a before, equal to or after b, and raises when the two types have no
// order.
SQInteger SQVM::compare(const SQObject& a, const SQObject& b) {
    if ((a._type & SQOBJECT_NUMERIC) && (b._type & SQOBJECT_NUMERIC)) {
        if (a._type == OT_INTEGER && b._type == OT_INTEGER)
            return integer_compare(a._unVal.nInteger, b._unVal.nInteger);
        SQFloat x = number_float(a), y = number_float(b);
        // With nan both tests are false, so nan compares as 0 against any number.
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a._type == b._type) {
        switch (a._type) {
            case OT_NULL:
                return 0;
            case OT_STRING: {
                int c = str_of(a)->text.compare(str_of(b)->text);  // as unsigned bytes
                return c < 0 ? -1 : c > 0 ? 1 : 0;
            }
            case OT_BOOL:
                return a._unVal.nInteger - b._unVal.nInteger;
            case OT_TABLE:
            case OT_INSTANCE:
            case OT_USERDATA: {
                ObjPtr r;
                SQObject arg = b;
                if (call_meta(a, "_cmp", 1, &arg, r)) {
                    // Leaves the switch and ends at the raise below, so a _cmp result that is not
                    // an integer is an error and not an ordering.
                    if (r._type != OT_INTEGER) break;
                    return r._unVal.nInteger < 0 ? -1 : r._unVal.nInteger > 0 ? 1 : 0;
                }
                // Without an answer from _cmp the objects are ordered by identity and hash like
                // other types.
                [[fallthrough]];
            }
            default:
                // equal when identical; otherwise an order that repeats from run to run
                if (raw_equal(a, b)) return 0;
                return hash_of(a) < hash_of(b) ? -1 : 1;
        }
    } else if (a._type == OT_NULL) {
        return -1;  // null is smaller than any other type
    } else if (b._type == OT_NULL) {
        return 1;
    }
    raise_text(fmt_text(TXT_COMPARE, message_text(a).c_str(), message_text(b).c_str()));
}

ObjPtr SQVM::create_instance(SQClass* c) {
    auto* inst = new SQInstance(ss);
    // The counted pointer takes the object before the vector calls below, which can throw, so it
    // is not leaked.
    ObjPtr r(OT_INSTANCE, inst);
    inst->cls = ObjPtr(OT_CLASS, c);
    inst->values.reserve(c->fields.size());
    // Copies in field order, so a member index fits both fields and values. The copy is shallow: a
    // table used as a default is shared by the instances.
    for (auto& f : c->fields) inst->values.push_back(f.val);
    // From here on class_newmember refuses to add members, which keeps the instance layout fixed.
    c->locked = true;
    return r;
}

// Makes a shallow copy of tables, arrays and instances, so nested objects are shared with the
// source. Other types come back as the same object.
ObjPtr SQVM::clone(const SQObject& o) {
    switch (o._type) {
        case OT_TABLE: {
            SQTable* src = obj_of<SQTable>(o);
            ObjPtr r = SQTable::make(ss);
            SQTable* t = obj_of<SQTable>(r);
            src->copy_into(*t);
            // The delegate is shared, not cloned. It must be set before the call below, since that
            // is where _cloned is looked up.
            t->delegate = src->delegate;
            ObjPtr ignored;
            SQObject arg = o;
            // Runs on the copy with the original as argument. A missing or throwing _cloned does
            // not stop the copy from being returned.
            call_meta(r, "_cloned", 1, &arg, ignored);
            return r;
        }
        case OT_ARRAY: {
            ObjPtr r = SQArray::make(ss, 0);
            obj_of<SQArray>(r)->values = obj_of<SQArray>(o)->values;
            return r;
        }
        case OT_INSTANCE: {
            SQInstance* src = obj_of<SQInstance>(o);
            auto* inst = new SQInstance(ss);
            ObjPtr r(OT_INSTANCE, inst);
            inst->cls = src->cls;
            inst->values = src->values;
            ObjPtr ignored;
            SQObject arg = o;
            call_meta(r, "_cloned", 1, &arg, ignored);
            return r;
        }
        default:
            return ObjPtr(o);
    }
}

}  // namespace sq
