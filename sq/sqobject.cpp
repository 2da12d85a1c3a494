/*
 * Implements the heap values of a script engine: reference counts, weak references, key hashing, a
 * chained hash table and a mark-and-clear collector. A count that reaches zero leads to destroy(),
 * which frees objects one after another from a queue. Counting alone can't free cycles, so
 * containers also link themselves into the shared state's gc_list, where collect() marks what the
 * roots reach through mark_children, then finalizes and empties the rest through release_children.
 * Tables rely on the hash functions agreeing with raw_equal: keys that are equal must hash alike,
 * or find() would start in the wrong chain.
 */
#include "sq/sqobject.h"

#include <algorithm>
#include <atomic>

#include "sq/sqvm.h"

namespace sq {

// The weak reference may still be held elsewhere, so the dying target only blanks it and never
// deletes it. Holders then read null instead of a dangling pointer.
SQRefCounted::~SQRefCounted() {
    if (weak) {
        weak->target._type = OT_NULL;
        weak->target._unVal.pRefCounted = nullptr;
        weak = nullptr;
    }
}

// Deleting an object can drop the last reference to another, which calls destroy() again. That
// nested call only queues its object and returns, and the outermost call does the deleting. If A
// owns B and B owns C, deleting A queues B and deleting B queues C, so the stack stays equally
// shallow however long the chain is.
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
        // The queue must move past q before the delete, since q's destructor may push new entries
        // and q's link is gone afterwards.
        pending = q->pending_next;
        delete q;
    }
    draining = false;
}

// Drops the target's back link, otherwise make_weakref() would hand out this dead object again. If
// the target died first, its destructor has set the type to null and nothing is touched here.
SQWeakRef::~SQWeakRef() {
    if (ISREFCOUNTED(target._type) && target._unVal.pRefCounted->weak == this)
        target._unVal.pRefCounted->weak = nullptr;
}

// An object has at most one weak reference object, shared by its holders. It starts with a count
// of zero, and the returned ObjPtr takes the first reference. Values that aren't reference counted
// come back as plain copies.
ObjPtr make_weakref(const SQObject& o) {
    if (!ISREFCOUNTED(o._type)) return ObjPtr(o);
    SQRefCounted* r = o._unVal.pRefCounted;
    if (!r->weak) {
        r->weak = new SQWeakRef();
        r->weak->target = o;
    }
    return ObjPtr(OT_WEAKREF, r->weak);
}

// New objects go to the head of the list. With a null shared state the object stays out of the
// list, so collect() neither clears nor frees it by itself; its owner must mark its contents.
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

// Long strings hash a bounded prefix, so that making a string costs no more than copying it.
SQHash string_hash(std::string_view s) {
    SQHash h = static_cast<SQHash>(s.size());
    // Below 64 bytes the step is 1 and the whole string is hashed. At 100 bytes the step is 3, so
    // the first 33 bytes count. Long strings of one length that differ only further on share a
    // hash, which is why equality also compares the text.
    size_t step = (s.size() >> 5) | 1;
    size_t hashed = s.size() / step;
    for (size_t i = 0; i < hashed; ++i) {
        // the byte as a signed char, widened to 16 bits
        auto c = static_cast<uint16_t>(static_cast<signed char>(s[i]));
        h ^= (h << 5) + (h >> 2) + c;
    }
    return h;
}

// A serial of 0 means "not numbered yet", so the first number given out is 1. Relaxed ordering is
// enough because the numbers only have to differ.
std::atomic<SQHash> last_serial{0};

void mark(const SQObject& o, std::vector<SQCollectable*>& work);
}  // namespace

SQString::SQString(std::string_view s) : text(s), hash(string_hash(s)) {}
SQString::SQString(std::string&& s) : text(std::move(s)), hash(string_hash(text)) {}
ObjPtr SQString::make(std::string_view s) { return ObjPtr(OT_STRING, new SQString(s)); }
ObjPtr SQString::adopt(std::string&& s) { return ObjPtr(OT_STRING, new SQString(std::move(s))); }
void SQString::rehash() { hash = string_hash(text); }

SQHash hash_of_object(const SQObject& o) {
    switch (o._type) {
        case OT_STRING:
            return str_of(o)->hash;
        case OT_INTEGER:
        case OT_BOOL:
            return static_cast<SQHash>(o._unVal.nInteger);
        case OT_FLOAT:
            // 1.25 and 1.75 both hash to 1, as does the integer 1. They share a chain, and
            // raw_equal tells them apart.
            return static_cast<SQHash>(float_to_int(o._unVal.fFloat));
        case OT_USERPOINTER:
            return static_cast<SQHash>(reinterpret_cast<uintptr_t>(o._unVal.pUserPointer) >> 3);
        default: {
            if (!ISREFCOUNTED(o._type)) return 0;
            SQRefCounted* r = o._unVal.pRefCounted;
            if (r->serial == 0) r->serial = last_serial.fetch_add(1, std::memory_order_relaxed) + 1;
            return r->serial;
        }
    }
}

// Types must match first, so the integer 1 and the float 1.0 are different keys. Strings compare
// by content, other heap objects by identity.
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

namespace {
size_t table_size_for(SQInteger hint) {
    // a hint beyond any real literal (a damaged stream) must not allocate without bound
    constexpr SQInteger largest_hint = SQInteger{1} << 20;
    // A hint of 0 gives 4 nodes and a hint of 5 gives 8. The result must stay a power of two,
    // because main_position() masks with size - 1.
    size_t size = 4;
    while (static_cast<SQInteger>(size) < std::min(hint, largest_hint)) size <<= 1;
    return size;
}
}  // namespace

SQTable::SQTable(SQSharedState* s, SQInteger size_hint) : SQCollectable(s) {
    allocate(table_size_for(size_hint));
}

ObjPtr SQTable::make(SQSharedState* s, SQInteger size_hint) {
    return ObjPtr(OT_TABLE, new SQTable(s, size_hint));
}

void SQTable::allocate(size_t size) {
    nodes.clear();
    nodes.resize(size);
    free_pos = static_cast<int32_t>(size - 1);
    live = 0;
}

// A null key marks an empty node, so it can never be looked up. The walk passes over deleted
// nodes: they keep their hash and link, but their key no longer matches.
int32_t SQTable::find(const SQObject& key) const {
    if (key._type == OT_NULL) return -1;
    SQHash h = hash_of(key);
    auto n = static_cast<int32_t>(main_position(h));
    if (key._type == OT_STRING) {
        // the same string object is the common hit (the compiler shares its name strings);
        // other strings are compared only when their hashes agree
        const SQString* wanted = str_of(key);
        do {
            const Node& node = nodes[static_cast<size_t>(n)];
            if (node.hash == h && node.key._type == OT_STRING &&
                (str_of(node.key) == wanted || str_of(node.key)->text == wanted->text))
                return n;
            n = node.next;
        } while (n >= 0);
        return -1;
    }
    do {
        const Node& node = nodes[static_cast<size_t>(n)];
        if (node.hash == h && raw_equal(node.key, key)) return n;
        n = node.next;
    } while (n >= 0);
    return -1;
}

// Precondition: the key is absent and free_pos names an empty, unlinked node. With 4 nodes, key 1
// takes node 1; key 5 also maps there and goes to free node 3, linked from node 1. Key 3 then
// finds 5 as a guest in node 3, moves it to node 2, relinks node 1 to 2 and takes node 3.
bool SQTable::place(const SQObject& key, SQHash hash, const SQObject& val) {
    auto mp = static_cast<int32_t>(main_position(hash));
    Node* target = &nodes[static_cast<size_t>(mp)];
    if (target->key._type != OT_NULL) {
        int32_t f = free_pos;
        auto occupant_home = static_cast<int32_t>(main_position(target->hash));
        // Guests are put where free_pos stood, and it moves down afterwards, so a guest can only
        // sit above it. An occupant below free_pos is in its own main position and stays.
        if (mp > f && occupant_home != mp) {
            // the occupant is a guest here: it moves to the free node and the key takes
            // its own main position
            int32_t before = occupant_home;
            while (nodes[static_cast<size_t>(before)].next != mp)
                before = nodes[static_cast<size_t>(before)].next;
            nodes[static_cast<size_t>(before)].next = f;
            nodes[static_cast<size_t>(f)] = std::move(*target);
            target->key.reset();
            target->val.reset();
            target->next = -1;
        } else {
            // the key goes to the free node, chained right after its main position
            Node& free_node = nodes[static_cast<size_t>(f)];
            free_node.next = target->next;
            target->next = f;
            target = &free_node;
        }
    }
    // When the main position was merely emptied by a deletion, its next link is left alone, so the
    // rest of the chain stays reachable.
    target->key = key;
    target->val = val;
    target->hash = hash;
    // Restores the precondition for the next call. Empty nodes that still link onward are skipped,
    // since reusing one as a free node would cut its chain.
    for (;;) {
        const Node& n = nodes[static_cast<size_t>(free_pos)];
        if (n.key._type == OT_NULL && n.next < 0) break;
        if (free_pos == 0) return false;
        --free_pos;
    }
    ++live;
    return true;
}

// With 8 nodes, 6 or more live keys double the array and 2 or fewer halve it. A forced rebuild at
// the same size recovers deleted nodes that free_pos has already passed. Even with one uncounted
// key, the new array has room to spare, so place()'s result can be ignored.
void SQTable::resize_for_use(bool force) {
    size_t size = nodes.size();
    size_t new_size = size;
    if (live >= size - size / 4)
        new_size = size * 2;
    else if (live <= size / 4 && size > 4)
        new_size = size / 2;
    else if (!force)
        return;
    std::vector<Node> old = std::move(nodes);
    allocate(new_size);
    for (Node& n : old)
        if (n.key._type != OT_NULL) place(n.key, n.hash, n.val);
}

const ObjPtr* SQTable::get(const SQObject& key) const {
    int32_t n = find(key);
    return n < 0 ? nullptr : &nodes[static_cast<size_t>(n)].val;
}
bool SQTable::set(const SQObject& key, const SQObject& val) {
    int32_t n = find(key);
    if (n < 0) return false;
    nodes[static_cast<size_t>(n)].val = val;
    return true;
}
// Continuing the example at place(): a fourth key 0 fills the last of 4 nodes, place() returns
// false with live at 3, and the rebuild doubles to 8 nodes. Pointers from get() don't survive such
// a rebuild.
void SQTable::newslot(const SQObject& key, const SQObject& val) {
    if (set(key, val)) return;
    ObjPtr k(key), v(val);  // the arguments may live in this table
    if (place(k, hash_of(k), v)) return;
    // no free node is left: the key is in the array already, uncounted, and is reinserted
    // at its turn with the others
    resize_for_use(true);
}
bool SQTable::remove(const SQObject& key, ObjPtr* old) {
    int32_t n = find(key);
    if (n < 0) return false;
    Node& node = nodes[static_cast<size_t>(n)];
    // The key and value are kept in locals until return, so releasing them can't run other code
    // while the table is half changed.
    ObjPtr k = std::move(node.key), v = std::move(node.val);
    node.key.reset();
    node.val.reset();
    --live;
    if (old) *old = v;
    resize_for_use(false);
    return true;
}
// The table is already a valid empty one when the old values are released at the end of the scope.
void SQTable::clear() {
    std::vector<Node> gone = std::move(nodes);
    allocate(4);
}
void SQTable::copy_into(SQTable& into) const {
    into.allocate(nodes.size());
    for (const Node& n : nodes)
        if (n.key._type != OT_NULL) into.newslot(n.key, n.val);
}
// The position is the index of the next node to look at, starting from 0. With keys in nodes 1 and
// 3 of 4, successive calls return 2, 4 and -1. A rebuild moves keys, so positions from before it
// no longer fit.
SQInteger SQTable::next(SQInteger pos, ObjPtr& key, ObjPtr& val) const {
    for (size_t i = pos < 0 ? 0 : static_cast<size_t>(pos); i < nodes.size(); ++i)
        if (nodes[i].key._type != OT_NULL) {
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
        if (n.key._type != OT_NULL) {
            mark(n.key, work);
            mark(n.val, work);
        }
    mark(delegate, work);
}

ObjPtr SQArray::make(SQSharedState* s, SQInteger n) {
    auto* a = new SQArray(s);
    // Taking the reference before the resize means a failed allocation still frees the array.
    ObjPtr r(OT_ARRAY, a);
    a->values.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return r;
}
// The values move to a local first, so the array is already empty when releasing them runs
// destructors. The other containers do the same.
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

// The prototype is kept, so fp() stays usable on an emptied closure until it is freed.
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

// The two tables are made without a shared state and belong to the class alone. The raw pointers
// stay valid as long as the holders aren't reassigned.
SQClass::SQClass(SQSharedState* s) : SQCollectable(s) {
    members_holder = SQTable::make(nullptr);
    members = obj_of<SQTable>(members_holder);
    metamethods_holder = SQTable::make(nullptr);
    metamethods = obj_of<SQTable>(metamethods_holder);
}
// Member codes are indexes into fields and methods, so both vectors must be copied in the same
// order as the code tables. The third field has code 5, (2 << 1) | 1, in the base and in the
// derived class.
void SQClass::inherit(const ObjPtr& base_obj) {
    SQClass* b = obj_of<SQClass>(base_obj);
    fields = b->fields;
    methods = b->methods;
    method_static = b->method_static;
    b->members->copy_into(*members);
    b->metamethods->copy_into(*metamethods);
    constructor = b->constructor;
    typetag = nullptr;
    base = base_obj;
}
void SQClass::release_children() {
    std::vector<ClassMember> f = std::move(fields), m = std::move(methods);
    fields.clear();
    methods.clear();
    // The code tables must be emptied along with the vectors, or a leftover code would index past
    // their end.
    members->clear();
    metamethods->clear();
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
    metamethods->mark_children(work);
    mark(base, work);
    mark(attrs, work);
    mark(constructor, work);
}

SQInstance::~SQInstance() { finalize(); }
// The hook is cleared before the call, so it runs at most once even though both collect() and the
// destructor come through here.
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
// Queues a container the first time it is reached; the flag is what stops the walk on cycles. Weak
// references fall to the default case, so they keep nothing alive.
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
        // Prototypes are reference counted but not collectable and have no flag, so their literals
        // and nested functions are walked directly each time.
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

// Returns how many unreachable objects were cleared. Two tables that hold only each other are both
// unmarked: each gets an extra reference, emptying them drops the mutual ones, and the last
// release frees both, giving 2.
SQInteger SQSharedState::collect() {
    std::vector<SQCollectable*> work;
    for (SQCollectable* c = gc_list; c; c = c->gc_next) c->marked = false;
    // While closing, no root is marked, so every listed object counts as dead. Otherwise anything
    // that must survive has to be reachable from here: an unmarked object is emptied even if
    // something still counts a reference to it.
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
        // Other threads survive only if a reachable value refers to them.
        for (SQVM* v : vms)
            if (v->is_main || v->cpp_depth > 0) {
                if (!v->marked) {
                    v->marked = true;
                    work.push_back(v);
                }
            }
    }
    // An explicit work list keeps deeply nested containers from using up the C++ stack.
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
    // Release hooks run for the whole set before anything is emptied, so a hook still finds its
    // object's contents in place.
    for (SQCollectable* c : held) c->finalize();
    for (SQCollectable* c : held) c->release_children();
    SQInteger n = static_cast<SQInteger>(held.size());
    for (SQCollectable* c : held) c->release();
    return n;
}

// Script closures, native closures and prototypes share the name "function", so the text can't be
// used to tell them apart.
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
