#include "sq/sqobject.h"

#include "sq/sqvm.h"

namespace sq {

SQRefCounted::~SQRefCounted() {
    if (weak) {
        weak->target._type = OT_NULL;
        weak->target._unVal.pRefCounted = nullptr;
        weak = nullptr;
    }
}

void SQRefCounted::destroy(SQRefCounted* p) {
    // Plain thread-local values only: the VM may be closed while static and
    // thread-local objects are already being torn down.
    thread_local SQRefCounted* pending = nullptr;
    thread_local bool draining = false;
    p->pending_next = pending;
    pending = p;
    if (draining) return;
    draining = true;
    while (pending) {
        SQRefCounted* q = pending;
        pending = q->pending_next;
        delete q;
    }
    draining = false;
}

SQWeakRef::~SQWeakRef() {
    if (ISREFCOUNTED(target._type) && target._unVal.pRefCounted->weak == this)
        target._unVal.pRefCounted->weak = nullptr;
}

ObjPtr make_weakref(const SQObject& o) {
    if (!ISREFCOUNTED(o._type)) return ObjPtr(o);
    SQRefCounted* r = o._unVal.pRefCounted;
    if (!r->weak) {
        r->weak = new SQWeakRef();
        r->weak->target = o;
    }
    return ObjPtr(OT_WEAKREF, r->weak);
}

SQCollectable::SQCollectable(SQSharedState* s) : ss(s) {
    if (ss) {
        gc_next = ss->gc_list;
        if (gc_next) gc_next->gc_prev = this;
        ss->gc_list = this;
    }
}

SQCollectable::~SQCollectable() {
    if (ss) {
        if (gc_prev)
            gc_prev->gc_next = gc_next;
        else
            ss->gc_list = gc_next;
        if (gc_next) gc_next->gc_prev = gc_prev;
    }
}

namespace {
SQHash hash_bytes(std::string_view s) {
    SQHash h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
void mark(const SQObject& o, std::vector<SQCollectable*>& work);
}  // namespace

SQString::SQString(std::string_view s) : text(s), hash(hash_bytes(s)) {}
ObjPtr SQString::make(std::string_view s) { return ObjPtr(OT_STRING, new SQString(s)); }

size_t ObjHash::operator()(const SQObject& o) const {
    switch (o._type) {
        case OT_STRING:
            return str_of(o)->hash;
        case OT_INTEGER:
        case OT_BOOL:
            return std::hash<SQInteger>()(o._unVal.nInteger) ^ o._type;
        case OT_FLOAT:
            return std::hash<float>()(o._unVal.fFloat);
        default:
            return std::hash<void*>()(o._unVal.pUserPointer);
    }
}

bool raw_equal(const SQObject& a, const SQObject& b) {
    if (a._type != b._type) return false;
    switch (a._type) {
        case OT_NULL:
            return true;
        case OT_STRING:
            return a._unVal.pRefCounted == b._unVal.pRefCounted ||
                   (str_of(a)->hash == str_of(b)->hash && str_of(a)->text == str_of(b)->text);
        case OT_INTEGER:
        case OT_BOOL:
            return a._unVal.nInteger == b._unVal.nInteger;
        case OT_FLOAT:
            return a._unVal.fFloat == b._unVal.fFloat;
        default:
            return a._unVal.pUserPointer == b._unVal.pUserPointer;
    }
}
bool ObjEq::operator()(const SQObject& a, const SQObject& b) const { return raw_equal(a, b); }

ObjPtr SQTable::make(SQSharedState* s) { return ObjPtr(OT_TABLE, new SQTable(s)); }

size_t SQTable::home_of(const SQObject& key) const {
    // Fibonacci hashing spreads sequential integers and similar string hashes
    return static_cast<size_t>((static_cast<uint64_t>(ObjHash()(key)) * 0x9E3779B97F4A7C15ull) >>
                               index_shift);
}

ptrdiff_t SQTable::find(const SQObject& key) const {
    if (index.empty()) return -1;
    size_t mask = index.size() - 1;
    for (size_t i = home_of(key);; i = (i + 1) & mask) {
        int32_t n = index[i];
        if (n == no_node) return -1;
        const SQObject& k = nodes[static_cast<size_t>(n)].key;
        // the same object is the common hit (the compiler shares its name strings);
        // anything else, NaN keys included, is left to raw_equal
        if ((k._type == key._type && ISREFCOUNTED(k._type) &&
             k._unVal.pRefCounted == key._unVal.pRefCounted) ||
            raw_equal(k, key))
            return static_cast<ptrdiff_t>(i);
    }
}

void SQTable::rebuild_index(size_t capacity) {
    unsigned bits = 0;
    while ((size_t{1} << bits) < capacity) ++bits;
    index.assign(size_t{1} << bits, no_node);
    index_shift = 64 - bits;
    size_t mask = index.size() - 1;
    for (size_t n = 0; n < nodes.size(); ++n) {
        if (!nodes[n].used) continue;
        size_t i = home_of(nodes[n].key);
        while (index[i] != no_node) i = (i + 1) & mask;
        index[i] = static_cast<int32_t>(n);
    }
}

// Backward-shift deletion: later entries of the probe run move up so that no
// lookup stops early at the hole.
void SQTable::index_remove(size_t at) {
    size_t mask = index.size() - 1;
    size_t hole = at;
    for (size_t j = (at + 1) & mask; index[j] != no_node; j = (j + 1) & mask) {
        size_t home = home_of(nodes[static_cast<size_t>(index[j])].key);
        // the entry at j stays when its home lies cyclically in (hole, j]
        bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays) continue;
        index[hole] = index[j];
        hole = j;
    }
    index[hole] = no_node;
}

const ObjPtr* SQTable::get(const SQObject& key) const {
    ptrdiff_t i = find(key);
    if (i < 0) return nullptr;
    return &nodes[static_cast<size_t>(index[static_cast<size_t>(i)])].val;
}
bool SQTable::set(const SQObject& key, const SQObject& val) {
    ptrdiff_t i = find(key);
    if (i < 0) return false;
    nodes[static_cast<size_t>(index[static_cast<size_t>(i)])].val = val;
    return true;
}
void SQTable::newslot(const SQObject& key, const SQObject& val) {
    if (set(key, val)) return;
    if (nodes.size() > 16 && live * 2 < nodes.size()) {
        // compact the holes left by deletions
        std::vector<Node> kept;
        kept.reserve(live + 1);
        for (auto& n : nodes)
            if (n.used) kept.push_back(std::move(n));
        nodes = std::move(kept);
        rebuild_index(index.size());
    }
    nodes.push_back({ObjPtr(key), ObjPtr(val), true});
    ++live;
    // at most half full: a miss then probes about two and a half entries
    if (live * 2 > index.size()) {
        rebuild_index(index.empty() ? 8 : index.size() * 2);
        return;
    }
    size_t mask = index.size() - 1;
    size_t i = home_of(key);
    while (index[i] != no_node) i = (i + 1) & mask;
    index[i] = static_cast<int32_t>(nodes.size() - 1);
}
bool SQTable::remove(const SQObject& key, ObjPtr* old) {
    ptrdiff_t i = find(key);
    if (i < 0) return false;
    Node& n = nodes[static_cast<size_t>(index[static_cast<size_t>(i)])];
    index_remove(static_cast<size_t>(i));
    ObjPtr k = std::move(n.key), v = std::move(n.val);
    n.key.reset();
    n.used = false;
    --live;
    if (old) *old = v;
    return true;
}
void SQTable::clear() {
    std::vector<Node> gone = std::move(nodes);
    nodes.clear();
    index.clear();
    index_shift = 64;
    live = 0;
}
SQInteger SQTable::next(SQInteger pos, ObjPtr& key, ObjPtr& val) const {
    for (size_t i = pos < 0 ? 0 : static_cast<size_t>(pos); i < nodes.size(); ++i)
        if (nodes[i].used) {
            key = nodes[i].key;
            val = nodes[i].val;
            return static_cast<SQInteger>(i + 1);
        }
    return -1;
}
void SQTable::release_children() {
    ObjPtr d = std::move(delegate);
    clear();
}
void SQTable::mark_children(std::vector<SQCollectable*>& work) {
    for (auto& n : nodes)
        if (n.used) {
            mark(n.key, work);
            mark(n.val, work);
        }
    mark(delegate, work);
}

ObjPtr SQArray::make(SQSharedState* s, SQInteger n) {
    auto* a = new SQArray(s);
    ObjPtr r(OT_ARRAY, a);
    a->values.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return r;
}
void SQArray::release_children() {
    std::vector<ObjPtr> gone = std::move(values);
    values.clear();
}
void SQArray::mark_children(std::vector<SQCollectable*>& work) {
    for (auto& v : values) mark(v, work);
}

SQInteger SQFunctionProto::line_of(SQInteger pc) const {
    SQInteger line = lines.empty() ? 0 : lines[0].line;
    for (auto& l : lines) {
        if (l.pc > pc) break;
        line = l.line;
    }
    return line;
}
void SQFunctionProto::release_children() {}

void SQClosure::release_children() {
    std::vector<ObjPtr> a = std::move(outers), b = std::move(defaults);
    outers.clear();
    defaults.clear();
    env.reset();
}
void SQClosure::mark_children(std::vector<SQCollectable*>& work) {
    for (auto& v : outers) mark(v, work);
    for (auto& v : defaults) mark(v, work);
    mark(proto, work);
}

void SQNativeClosure::release_children() {
    std::vector<ObjPtr> a = std::move(outers);
    outers.clear();
    env.reset();
}
void SQNativeClosure::mark_children(std::vector<SQCollectable*>& work) {
    for (auto& v : outers) mark(v, work);
}

SQClass::SQClass(SQSharedState* s) : SQCollectable(s) {
    members_holder = SQTable::make(nullptr);
    members = obj_of<SQTable>(members_holder);
}
void SQClass::inherit(const ObjPtr& base_obj) {
    SQClass* b = obj_of<SQClass>(base_obj);
    fields = b->fields;
    methods = b->methods;
    method_static = b->method_static;
    for (auto& n : b->members->nodes)
        if (n.used) members->newslot(n.key, n.val);
    constructor = b->constructor;
    typetag = nullptr;
    base = base_obj;
}
void SQClass::release_children() {
    std::vector<ClassMember> f = std::move(fields), m = std::move(methods);
    fields.clear();
    methods.clear();
    members->clear();
    base.reset();
    attrs.reset();
    constructor.reset();
}
void SQClass::mark_children(std::vector<SQCollectable*>& work) {
    for (auto& m : fields) {
        mark(m.val, work);
        mark(m.attrs, work);
    }
    for (auto& m : methods) {
        mark(m.val, work);
        mark(m.attrs, work);
    }
    members->mark_children(work);
    mark(base, work);
    mark(attrs, work);
    mark(constructor, work);
}

SQInstance::~SQInstance() { finalize(); }
void SQInstance::finalize() {
    if (hook) {
        SQRELEASEHOOK h = hook;
        hook = nullptr;
        h(up, 0);
    }
}
void SQInstance::release_children() {
    std::vector<ObjPtr> v = std::move(values);
    values.clear();
    cls.reset();
}
void SQInstance::mark_children(std::vector<SQCollectable*>& work) {
    for (auto& v : values) mark(v, work);
    mark(cls, work);
}

SQUserData::~SQUserData() { finalize(); }
void SQUserData::finalize() {
    if (hook) {
        SQRELEASEHOOK h = hook;
        hook = nullptr;
        h(data.empty() ? nullptr : data.data(), static_cast<SQInteger>(data.size()));
    }
}
void SQUserData::release_children() { delegate.reset(); }
void SQUserData::mark_children(std::vector<SQCollectable*>& work) { mark(delegate, work); }

void SQGenerator::release_children() {
    std::vector<ObjPtr> a = std::move(saved_stack), b = std::move(varargs);
    saved_stack.clear();
    varargs.clear();
    closure.reset();
}
void SQGenerator::mark_children(std::vector<SQCollectable*>& work) {
    for (auto& v : saved_stack) mark(v, work);
    for (auto& v : varargs) mark(v, work);
    mark(closure, work);
}

namespace {
void mark(const SQObject& o, std::vector<SQCollectable*>& work) {
    switch (o._type) {
        case OT_TABLE:
        case OT_ARRAY:
        case OT_CLOSURE:
        case OT_NATIVECLOSURE:
        case OT_GENERATOR:
        case OT_CLASS:
        case OT_INSTANCE:
        case OT_USERDATA:
        case OT_THREAD: {
            auto* c = static_cast<SQCollectable*>(o._unVal.pRefCounted);
            if (!c->marked) {
                c->marked = true;
                work.push_back(c);
            }
            break;
        }
        case OT_FUNCPROTO: {
            auto* fp = obj_of<SQFunctionProto>(o);
            for (auto& l : fp->literals) mark(l, work);
            for (auto& f : fp->functions) mark(f, work);
            break;
        }
        default:
            break;
    }
}
}  // namespace

void gc_mark(const SQObject& o, std::vector<SQCollectable*>& work) { mark(o, work); }

SQInteger SQSharedState::collect() {
    std::vector<SQCollectable*> work;
    for (SQCollectable* c = gc_list; c; c = c->gc_next) c->marked = false;
    if (!closing) {
        gc_mark(consts, work);
        gc_mark(registry, work);
        gc_mark(root_for_new_threads, work);
        gc_mark(error_handler, work);
        gc_mark(debug_hook, work);
        for (auto* d : {&table_delegate, &array_delegate, &string_delegate, &number_delegate,
                        &closure_delegate, &generator_delegate, &thread_delegate, &class_delegate,
                        &instance_delegate, &weakref_delegate})
            gc_mark(*d, work);
        for (auto& o : extra_roots) gc_mark(o, work);
        for (SQVM* v : vms)
            if (v->is_main || v->cpp_depth > 0) {
                if (!v->marked) {
                    v->marked = true;
                    work.push_back(v);
                }
            }
    }
    while (!work.empty()) {
        SQCollectable* c = work.back();
        work.pop_back();
        c->mark_children(work);
    }
    std::vector<SQCollectable*> dead;
    for (SQCollectable* c = gc_list; c; c = c->gc_next)
        if (!c->marked) dead.push_back(c);
    // hold every dead object so that clearing one cannot free another mid-walk
    std::vector<SQCollectable*> held;
    for (SQCollectable* c : dead) {
        c->add_ref();
        held.push_back(c);
    }
    for (SQCollectable* c : held) c->finalize();
    for (SQCollectable* c : held) c->release_children();
    SQInteger n = static_cast<SQInteger>(held.size());
    for (SQCollectable* c : held) c->release();
    return n;
}

const char* type_name(SQObjectType t) {
    switch (t) {
        case OT_NULL:
            return "null";
        case OT_INTEGER:
            return "integer";
        case OT_FLOAT:
            return "float";
        case OT_BOOL:
            return "bool";
        case OT_STRING:
            return "string";
        case OT_TABLE:
            return "table";
        case OT_ARRAY:
            return "array";
        case OT_USERDATA:
            return "userdata";
        case OT_CLOSURE:
        case OT_NATIVECLOSURE:
            return "function";
        case OT_GENERATOR:
            return "generator";
        case OT_USERPOINTER:
            return "userpointer";
        case OT_THREAD:
            return "thread";
        case OT_FUNCPROTO:
            return "function";
        case OT_CLASS:
            return "class";
        case OT_INSTANCE:
            return "instance";
        case OT_WEAKREF:
            return "weakref";
    }
    return "unknown";
}

}  // namespace sq
