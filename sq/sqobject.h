// Values and the reference-counted objects behind them.
#pragma once

#include <squirrel.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sq {

struct SQSharedState;
struct SQWeakRef;

// Every heap value: counted references, an optional weak reference that is
// cleared when the object dies, and for containers a place in the list the
// cycle collector walks.
struct SQRefCounted {
    SQUnsignedInteger refs = 0;
    SQWeakRef* weak = nullptr;
    SQRefCounted* pending_next = nullptr;  // link in the queue of objects being freed
    // What the object hashes by as a table key: a number given on first use, never its
    // address, so that tables keyed by objects iterate alike in every run.
    mutable SQHash serial = 0;
    virtual ~SQRefCounted();
    virtual void release_children() {}
    void add_ref() { ++refs; }
    void release() {
        if (--refs == 0) destroy(this);
    }
    // Frees the object and, without recursion, whatever it alone kept alive:
    // a long chain of containers must not exhaust the C++ stack.
    static void destroy(SQRefCounted* p);
};

// An owning value: copying adds a reference, destruction drops it.
struct ObjPtr : SQObject {
    ObjPtr() {
        _type = OT_NULL;
        _unVal.pRefCounted = nullptr;
    }
    ObjPtr(const SQObject& o) {
        _type = o._type;
        _unVal = o._unVal;
        add();
    }
    ObjPtr(const ObjPtr& o) : ObjPtr(static_cast<const SQObject&>(o)) {}
    ObjPtr(ObjPtr&& o) noexcept {
        _type = o._type;
        _unVal = o._unVal;
        o._type = OT_NULL;
        o._unVal.pRefCounted = nullptr;
    }
    ObjPtr(SQObjectType t, SQRefCounted* p) {
        _type = t;
        _unVal.pRefCounted = p;
        add();
    }
    ~ObjPtr() { drop(); }
    ObjPtr& operator=(const ObjPtr& o) { return assign(o); }
    ObjPtr& operator=(const SQObject& o) { return assign(o); }
    ObjPtr& operator=(ObjPtr&& o) noexcept {
        if (this != &o) {
            SQObject old = *this;
            _type = o._type;
            _unVal = o._unVal;
            o._type = OT_NULL;
            o._unVal.pRefCounted = nullptr;
            drop_obj(old);
        }
        return *this;
    }
    static ObjPtr integer(SQInteger i) {
        ObjPtr r;
        r._type = OT_INTEGER;
        r._unVal.nInteger = i;
        return r;
    }
    static ObjPtr real(SQFloat f) {
        ObjPtr r;
        r._type = OT_FLOAT;
        r._unVal.fFloat = f;
        return r;
    }
    static ObjPtr boolean(bool b) {
        ObjPtr r;
        r._type = OT_BOOL;
        r._unVal.nInteger = b ? 1 : 0;
        return r;
    }
    static ObjPtr userpointer(void* p) {
        ObjPtr r;
        r._type = OT_USERPOINTER;
        r._unVal.pUserPointer = p;
        return r;
    }
    void reset() {
        SQObject old = *this;
        _type = OT_NULL;
        _unVal.pRefCounted = nullptr;
        drop_obj(old);
    }
    bool is_null() const { return _type == OT_NULL; }

private:
    ObjPtr& assign(const SQObject& o) {
        SQObject old = *this;
        _type = o._type;
        _unVal = o._unVal;
        add();
        drop_obj(old);
        return *this;
    }
    void add() {
        if (ISREFCOUNTED(_type)) _unVal.pRefCounted->add_ref();
    }
    void drop() { drop_obj(*this); }
    static void drop_obj(const SQObject& o) {
        if (ISREFCOUNTED(o._type)) o._unVal.pRefCounted->release();
    }
};

// Containers join the collector's list so that unreachable cycles can be freed.
struct SQCollectable : SQRefCounted {
    SQSharedState* ss = nullptr;
    SQCollectable *gc_prev = nullptr, *gc_next = nullptr;
    bool marked = false;
    explicit SQCollectable(SQSharedState* s);
    ~SQCollectable() override;
    virtual void mark_children(std::vector<SQCollectable*>& work) = 0;
    // Runs the release hook (if any) before a collection frees the object.
    virtual void finalize() {}
};

struct SQString : SQRefCounted {
    std::string text;
    SQHash hash;
    explicit SQString(std::string_view s);
    explicit SQString(std::string&& s);
    static ObjPtr make(std::string_view s);
    static ObjPtr adopt(std::string&& s);  // takes the text over without a copy
    // After the text changed (only while nothing but its one owner can see the string).
    void rehash();
};

struct SQWeakRef : SQRefCounted {
    SQObject target;  // not owned; cleared to null when the target dies
    ~SQWeakRef() override;
};

inline SQString* str_of(const SQObject& o) { return static_cast<SQString*>(o._unVal.pRefCounted); }
template <class T>
T* obj_of(const SQObject& o) {
    return static_cast<T*>(o._unVal.pRefCounted);
}
// A stored weak reference reads as its target.
inline ObjPtr deref_weak(const ObjPtr& v) {
    if (v._type == OT_WEAKREF) return ObjPtr(obj_of<SQWeakRef>(v)->target);
    return v;
}

bool raw_equal(const SQObject& a, const SQObject& b);
// A float truncated toward zero as the processor converts it: out of range (and NaN) give
// the lowest integer.
inline SQInteger float_to_int(SQFloat f) {
    if (!(f >= -2147483648.0f && f < 2147483648.0f)) return INT32_MIN;
    return static_cast<SQInteger>(f);
}
// A number (or a bool) as an integer, a float truncated as above.
inline SQInteger number_int(const SQObject& o) {
    return o._type == OT_FLOAT ? float_to_int(o._unVal.fFloat) : o._unVal.nInteger;
}
// A number (or a bool) as a float.
inline SQFloat number_float(const SQObject& o) {
    return o._type == OT_FLOAT ? o._unVal.fFloat : static_cast<SQFloat>(o._unVal.nInteger);
}
// The hash a key's main position in a table comes from.
SQHash hash_of_object(const SQObject& key);
inline SQHash hash_of(const SQObject& key) {
    if (key._type == OT_STRING) return str_of(key)->hash;
    if (key._type == OT_INTEGER) return static_cast<SQHash>(key._unVal.nInteger);
    return hash_of_object(key);
}

// A chained scatter table. The node array is a power of two (at least 4) long; a key sits
// at its main position (hash & (size - 1)) or in a node chained from there. Iteration
// walks the nodes by index, so the places of the keys are the order scripts see.
struct SQTable : SQCollectable {
    struct Node {
        ObjPtr key, val;    // a null key: the node holds nothing
        int32_t next = -1;  // the next node of the chain; kept when the key is deleted
        SQHash hash = 0;    // the key's, so that a chain is walked without reading keys
    };
    std::vector<Node> nodes;
    ObjPtr delegate;
    size_t live = 0;
    // Room for `size_hint` keys: the smallest power of two of at least 4 and the hint.
    explicit SQTable(SQSharedState* s, SQInteger size_hint = 0);
    static ObjPtr make(SQSharedState* s, SQInteger size_hint = 0);
    const ObjPtr* get(const SQObject& key) const;
    ObjPtr* get(const SQObject& key) { return const_cast<ObjPtr*>(std::as_const(*this).get(key)); }
    bool set(const SQObject& key, const SQObject& val);  // existing slots only
    void newslot(const SQObject& key, const SQObject& val);
    bool remove(const SQObject& key, ObjPtr* old);
    void clear();
    // Fills `into` (new, empty) with this table's keys in iteration order, at this size.
    void copy_into(SQTable& into) const;
    // Iteration over live slots: returns the next position after pos, or -1.
    SQInteger next(SQInteger pos, ObjPtr& key, ObjPtr& val) const;
    void release_children() override;
    void mark_children(std::vector<SQCollectable*>& work) override;

private:
    int32_t free_pos = 0;  // only ever moves down between rebuilds
    size_t main_position(SQHash hash) const { return hash & static_cast<SQHash>(nodes.size() - 1); }
    int32_t find(const SQObject& key) const;  // the node holding the key, or -1
    void allocate(size_t size);
    // Places a key the table does not hold; false when no free node is left.
    bool place(const SQObject& key, SQHash hash, const SQObject& val);
    // The size the key count asks for; unless forced, nothing happens at the same size.
    void resize_for_use(bool force);
};

// Delegate chains longer than this count as ended, so that no chain can hang a lookup.
inline constexpr int max_delegate_chain = 1000;

// Offers `first` and then each delegate after it to visit(SQTable&) until visit answers
// true (the walk answers true) or the chain ends (false).
template <class Visit>
bool walk_delegates(const SQObject& first, Visit visit) {
    ObjPtr t(first);
    for (int depth = 0; t._type == OT_TABLE && depth < max_delegate_chain; ++depth) {
        SQTable* table = obj_of<SQTable>(t);
        if (visit(*table)) return true;
        t = table->delegate;
    }
    return false;
}

struct SQArray : SQCollectable {
    std::vector<ObjPtr> values;
    explicit SQArray(SQSharedState* s) : SQCollectable(s) {}
    static ObjPtr make(SQSharedState* s, SQInteger n);
    void release_children() override;
    void mark_children(std::vector<SQCollectable*>& work) override;
};

struct LocalVarInfo {
    ObjPtr name;
    SQInteger slot;
    SQInteger start_pc, end_pc;
};
struct LineInfo {
    SQInteger pc, line;
};

struct Instruction {
    uint8_t op;
    SQInteger a;
    SQInteger b;
};

// A compiled function: plain data that a serializer can write and read back.
struct SQFunctionProto : SQRefCounted {
    ObjPtr name, source;
    std::vector<Instruction> code;
    std::vector<ObjPtr> literals;
    std::vector<ObjPtr> functions;  // nested prototypes
    std::vector<ObjPtr> params;     // names, "this" first
    std::vector<ObjPtr> freevars;   // names of captured values
    std::vector<LocalVarInfo> locals;
    std::vector<LineInfo> lines;
    SQInteger ndefaults = 0;
    bool varargs = false;
    bool generator = false;
    SQInteger stacksize = 0;  // local slots
    SQInteger line_of(SQInteger pc) const;
    void release_children() override;
};

struct SQClosure : SQCollectable {
    ObjPtr proto;
    std::vector<ObjPtr> outers;
    std::vector<ObjPtr> defaults;
    ObjPtr env;  // weak reference when bound
    explicit SQClosure(SQSharedState* s) : SQCollectable(s) {}
    SQFunctionProto* fp() const { return obj_of<SQFunctionProto>(proto); }
    void release_children() override;
    void mark_children(std::vector<SQCollectable*>& work) override;
};

struct SQNativeClosure : SQCollectable {
    SQFUNCTION fn = nullptr;
    std::vector<ObjPtr> outers;
    SQInteger nparamscheck = 0;
    std::vector<SQInteger> typecheck;
    ObjPtr name;
    ObjPtr env;
    explicit SQNativeClosure(SQSharedState* s) : SQCollectable(s) {}
    void release_children() override;
    void mark_children(std::vector<SQCollectable*>& work) override;
};

struct SQClass;
struct ClassMember {
    ObjPtr val;
    ObjPtr attrs;
};
// A member key maps to an encoded integer, its member code: the index into the fields
// (odd codes) or into the methods (even codes).
inline bool member_is_field(const SQObject& code) { return code._unVal.nInteger & 1; }
inline size_t member_index(const SQObject& code) {
    return static_cast<size_t>(code._unVal.nInteger >> 1);
}
inline ObjPtr member_code(size_t index, bool is_field) {
    return ObjPtr::integer(static_cast<SQInteger>((index << 1) | (is_field ? 1 : 0)));
}

struct SQClass : SQCollectable {
    SQTable* members;
    ObjPtr members_holder;
    // Metamethods defined as functions are no members (iteration does not show them); they
    // map to methods the same way.
    SQTable* metamethods;
    ObjPtr metamethods_holder;
    std::vector<ClassMember> fields;   // copied into each instance
    std::vector<ClassMember> methods;  // shared; statics too
    std::vector<bool> method_static;
    ObjPtr base;
    ObjPtr attrs;
    ObjPtr constructor;
    SQUserPointer typetag = nullptr;
    bool locked = false;
    explicit SQClass(SQSharedState* s);
    SQClass* base_class() const { return base.is_null() ? nullptr : obj_of<SQClass>(base); }
    ClassMember& member(const SQObject& code) {
        return member_is_field(code) ? fields[member_index(code)] : methods[member_index(code)];
    }
    // Starts this (new, empty) class as a copy of `base_obj`'s members, constructor and
    // member layout; the type tag is not inherited.
    void inherit(const ObjPtr& base_obj);
    void release_children() override;
    void mark_children(std::vector<SQCollectable*>& work) override;
};

struct SQInstance : SQCollectable {
    ObjPtr cls;
    std::vector<ObjPtr> values;
    SQUserPointer up = nullptr;
    SQRELEASEHOOK hook = nullptr;
    explicit SQInstance(SQSharedState* s) : SQCollectable(s) {}
    ~SQInstance() override;
    SQClass* klass() const { return obj_of<SQClass>(cls); }
    // A field's value of this instance, or the class's method.
    ObjPtr& member_value(const SQObject& code) {
        return member_is_field(code) ? values[member_index(code)]
                                     : klass()->methods[member_index(code)].val;
    }
    void finalize() override;
    void release_children() override;
    void mark_children(std::vector<SQCollectable*>& work) override;
};

struct SQUserData : SQCollectable {
    std::vector<unsigned char> data;
    ObjPtr delegate;
    SQUserPointer typetag = nullptr;
    SQRELEASEHOOK hook = nullptr;
    explicit SQUserData(SQSharedState* s) : SQCollectable(s) {}
    ~SQUserData() override;
    void finalize() override;
    void release_children() override;
    void mark_children(std::vector<SQCollectable*>& work) override;
};

struct Trap {
    SQInteger frame;  // index of the frame that owns the trap
    SQInteger stack_top;
    SQInteger catch_pc;
};

enum class GenState { suspended, running, dead };

struct SQGenerator : SQCollectable {
    ObjPtr closure;
    std::vector<ObjPtr> saved_stack;  // this, locals and operands of the frame
    std::vector<ObjPtr> varargs;
    std::vector<Trap> traps;  // stack tops relative to the frame base
    SQInteger pc = 0;
    GenState state = GenState::suspended;
    explicit SQGenerator(SQSharedState* s) : SQCollectable(s) {}
    void release_children() override;
    void mark_children(std::vector<SQCollectable*>& work) override;
};

ObjPtr make_weakref(const SQObject& o);
const char* type_name(SQObjectType t);

}  // namespace sq
