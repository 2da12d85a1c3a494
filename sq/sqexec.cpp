// The interpreter loop, generators and foreach.

#include "sq/sqarith.h"
#include "sq/sqopcodes.h"
#include "sq/sqtexts.h"
#include "sq/sqvm.h"

namespace sq {

namespace {

// An integer and a float are compared as floats, so 1 equals 1.0 although the types differ. Two
// numbers of one type, and all other pairs, go to raw_equal.
bool values_equal(const SQObject& a, const SQObject& b) {
    if ((a._type & SQOBJECT_NUMERIC) && (b._type & SQOBJECT_NUMERIC) && a._type != b._type) {
        return number_float(a) == number_float(b);
    }
    return raw_equal(a, b);
}

// Reads and writes of a key the object itself holds: an existing slot of a
// table or a member of an instance. They run no metamethod and cannot fail;
// anything else takes the general path. Out of line, to keep the
// interpreter's fast loop small.
const ObjPtr* own_slot(const SQObject& obj, const SQObject& key) {
    if (obj._type == OT_TABLE) return obj_of<SQTable>(obj)->get(key);
    if (obj._type != OT_INSTANCE) return nullptr;
    // The instance's class maps the key to a member entry, and member_value turns that entry into
    // the value for this instance. The pointer returned reaches into the table or member storage,
    // so a caller must copy the value before anything can change or free its owner.
    SQInstance* inst = obj_of<SQInstance>(obj);
    const ObjPtr* m = inst->klass()->members->get(key);
    return m ? &inst->member_value(*m) : nullptr;
}

[[gnu::noinline]] bool replace_with_own_slot(ObjPtr& obj, const SQObject& key) {
    const ObjPtr* v = own_slot(obj, key);
    if (!v) return false;
    // The value is copied out before obj is overwritten: obj may hold the last reference to the
    // table or instance that owns *v, and assigning to it first would free the slot being read.
    ObjPtr out = deref_weak(*v);
    obj = std::move(out);
    return true;
}

// Only fields of an instance take values; its methods are for the general path to refuse.
[[gnu::noinline]] bool store_in_own_slot(const SQObject& obj, const SQObject& key,
                                         const SQObject& val) {
    if (obj._type == OT_TABLE) return obj_of<SQTable>(obj)->set(key, val);
    if (obj._type != OT_INSTANCE) return false;
    SQInstance* inst = obj_of<SQInstance>(obj);
    // The lookup goes through the class, which knows the member's index, while the value is
    // written to the instance's own array. A false result means nothing was changed, so the caller
    // can still take the general path.
    const ObjPtr* m = inst->klass()->members->get(key);
    if (!m || !member_is_field(*m)) return false;
    inst->values[member_index(*m)] = val;
    return true;
}

}  // namespace

// Ends the running frame and leaves v in the slot below its base, where the callee stood. The
// result is the frame's entry flag, which return_step turns into the end of run(). v is taken by
// value because the stack it may have come from is cut back here.
bool SQVM::return_from_frame(ObjPtr v) {
    SQInteger idx = static_cast<SQInteger>(frames.size()) - 1;
    Frame& fr = frames.back();
    SQInteger fi = fr.base - 1;
    // A constructor call yields the object under construction, which sits at the frame's base as
    // its this, whatever the function body returned.
    if (fr.ctor) v = stack[fr.base];
    while (!traps.empty() && traps.back().frame >= idx) traps.pop_back();
    // Reaching a return, unlike a yield, finishes a generator: it is marked dead, so OP_RESUME
    // refuses it and foreach stops at it.
    if (fr.generator) {
        fr.generator->state = GenState::dead;
        fr.generator->release_children();
    }
    // Read before pop_back, which destroys the frame that fr refers to.
    bool entry = fr.entry;
    frames.pop_back();
    // Cuts off the callee slot together with everything above it, so the push lands exactly there.
    // With base 6, fi is 5: the result goes to slot 5 and top becomes 6.
    truncate(fi);
    push(std::move(v));
    return entry;
}

// Tells whether the root table may be tried as a second source for obj: it must be the current
// frame's this and not the root itself, for which the lookup has already been made.
bool SQVM::is_frame_this(const SQObject& obj) const {
    return roottable._type == OT_TABLE && raw_equal(obj, stack[frames.back().base]) &&
           !raw_equal(obj, roottable);
}

// Looks a key up in self first and in the root table second. A null self skips the first step but
// can still reach the root when this is null, so names resolve in a function called without an
// object. If both fail, the index error is raised.
void SQVM::get_in_frame(const SQObject& self, const SQObject& key, ObjPtr& out) {
    if (self._type != OT_NULL && get(self, key, out, false, true)) return;
    // what `this` does not answer, the root table's own slots may (the root's delegate
    // answered already when this is the root)
    if (is_frame_this(self)) {
        if (const ObjPtr* v = obj_of<SQTable>(roottable)->get(key)) {
            out = deref_weak(*v);
            return;
        }
    }
    raise_index(key);
}

// Mirrors get_in_frame for writing: self first, then a slot the root already has, then the index
// error.
void SQVM::set_in_frame(const SQObject& self, const SQObject& key, const SQObject& val) {
    if (self._type != OT_NULL && set(self, key, val, true)) return;
    // an existing root slot takes what `this` does not; none is made
    if (is_frame_this(self) && obj_of<SQTable>(roottable)->set(key, val)) return;
    raise_index(key);
}

// Implements the in operator. Arrays and strings treat the key as an index, so for three elements
// 0 to 2 are present, while -1, 3 and non-numeric keys are not. An instance answers from its
// class's members, and userdata passes the question to its delegate table.
bool SQVM::has_key(const SQObject& obj, const SQObject& key) {
    switch (obj._type) {
        case OT_TABLE:
            return walk_delegates(obj, [&](SQTable& t) { return t.get(key) != nullptr; });
        case OT_ARRAY:
        case OT_STRING: {
            if (!(key._type & SQOBJECT_NUMERIC)) return false;
            SQInteger i = number_int(key);
            size_t n = obj._type == OT_ARRAY ? obj_of<SQArray>(obj)->values.size()
                                             : str_of(obj)->text.size();
            return i >= 0 && static_cast<size_t>(i) < n;
        }
        case OT_INSTANCE:
            return obj_of<SQInstance>(obj)->klass()->members->get(key) != nullptr;
        case OT_CLASS:
            return obj_of<SQClass>(obj)->members->get(key) != nullptr;
        case OT_USERDATA: {
            // A copy, so that the delegate stays referenced during the recursive call.
            ObjPtr d = obj_of<SQUserData>(obj)->delegate;
            return d._type == OT_TABLE && has_key(d, key);
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------- the loop

void SQVM::push_name(const SQObject& key, bool with_this) {
    ObjPtr out;
    // Copied because the lookup may run a _get metamethod, which can grow the stack and so move
    // its slots.
    ObjPtr self = stack[frames.back().base];
    get_in_frame(self, key, out);
    push(std::move(out));
    // Leaves the function with this directly above it, the order in which call_step expects callee
    // and first argument.
    if (with_this) push(stack[frames.back().base]);
}

// Slow path of the pushes in run() for when sp has reached the end of the storage. It stores v at
// the old top and returns the new sp, but leaves the member top at the old position until
// write_back. Growth moves the slots, so the caller must also recompute its limit.
ObjPtr* SQVM::push_grown(ObjPtr* sp, const SQObject& v) {
    ObjPtr keep(v);  // v may live in the stack that grows
    top = static_cast<SQInteger>(sp - stack.data());
    grow(top + 1);
    stack[top] = std::move(keep);
    return stack.data() + top + 1;
}

// Takes an AR_ selector, not an opcode. The operands are copied, since a metamethod may move the
// stack, and they stay on it until arith has finished; only then does the result replace them.
void SQVM::binary_arith(int op) {
    ObjPtr a = stack[top - 2], b = stack[top - 1], out;
    arith(op, a, b, out);
    pop(2);
    push(std::move(out));
}

// Speeds up s = s + x on a local string by extending the string in place instead of building a new
// one. It applies only if the next instruction stores the sum back into the very local the left
// operand came from. On true the right operand is popped and the extended string is left as the
// sum; on false nothing has changed and the caller must do the ordinary addition.
bool SQVM::append_to_local(const SQFunctionProto& fp, SQInteger next_pc, SQInteger base) {
    const ObjPtr& left = stack[top - 2];
    if (left._type != OT_STRING || next_pc >= static_cast<SQInteger>(fp.code.size())) return false;
    const Instruction& next = fp.code[static_cast<size_t>(next_pc)];
    if (next.op != OP_SETLOCAL) return false;
    SQString* s = str_of(left);
    // Strings are shared, so changing one is allowed only if nobody else can see it. After t = s
    // there is a third reference and the test fails; s + s fails it too, since both operands and
    // the local refer to the same string.
    const ObjPtr& local = stack[base + next.a];
    // two references: the local and its copy being added to
    if (s->refs != 2 || s->weak || local._type != OT_STRING || str_of(local) != s) return false;
    const ObjPtr& right = stack[top - 1];
    // a metamethod converting the right operand could give the string another owner
    if (right._type & SQOBJECT_DELEGABLE) return false;
    if (right._type == OT_STRING)
        s->text += str_of(right)->text;
    else
        s->text += text_of(right);
    // The text was changed in place, so the hash has to be brought in line with it.
    s->rehash();
    pop(1);
    return true;
}

// The generator sits on the stack top; its frame continues above it and its
// result replaces it.
void SQVM::resume_generator(SQGenerator* gen) {
    // Checked before anything is moved, so that an overflow leaves the generator suspended with
    // its saved state intact.
    if (static_cast<SQInteger>(frames.size()) >= max_frames) raise_text(TXT_STACK_OVERFLOW);
    // Puts the closure where a call has its callee, which lets return_from_frame and OP_YIELD
    // deliver the result to this slot. It also drops the stack's reference to the generator, so
    // the caller must hold one of its own, as OP_RESUME and OP_FOREACH do.
    stack[top - 1] = gen->closure;
    SQInteger gbase = top;
    // The saved values begin with this, which therefore lands at gbase again, with the locals and
    // temporaries above it in their old order.
    for (auto& v : gen->saved_stack) push(std::move(v));
    gen->saved_stack.clear();
    Frame nf;
    nf.closure = gen->closure;
    nf.base = gbase;
    nf.pc = gen->pc;
    nf.varargs = std::move(gen->varargs);
    nf.generator = gen;
    // Keeps the generator alive while its frame runs, even if the script drops its last other
    // reference meanwhile; nf.generator is a bare pointer.
    nf.generator_holder = ObjPtr(OT_GENERATOR, gen);
    SQInteger idx = static_cast<SQInteger>(frames.size());
    // Saved traps hold heights relative to the frame's base, so they are shifted to the new one: a
    // saved height of 3 with gbase 10 becomes 13. idx is the position the new frame takes when it
    // is pushed below.
    for (auto& t : gen->traps) traps.push_back({idx, t.stack_top + gbase, t.catch_pc});
    gen->traps.clear();
    gen->state = GenState::running;
    frames.push_back(std::move(nf));
}

// Executes from the top frame until a frame marked as entry returns, which gives true, or a call
// suspends, which gives false. The parameter entry is the index of the frame where this run began;
// it is only handed on, so that call_step can record it on suspension.
bool SQVM::run(SQInteger entry) {
    for (;;) {
        // The running frame, its pc and the stack top, cached while instructions
        // that cannot run other code or change the frame list follow each other;
        // everything else (and the uncommon operand types of the fast ones) goes
        // through step() with pc and top written back, after which the cache is
        // reloaded. Kept small so that the cache stays in registers.
        Frame* const fr = &frames.back();
        SQClosure* const cl = obj_of<SQClosure>(fr->closure);
        SQFunctionProto* const fp = cl->fp();
        const Instruction* const code = fp->code.data();
        const SQInteger base = fr->base;
        const Instruction* ip = code + fr->pc;  // the next instruction
        ObjPtr* sp = stack.data() + top;  // the first free slot: null, like every slot above it
        ObjPtr* limit = stack.data() + stack.size();
        // Copies a value (which may live in the stack) into the first free slot.
        auto push_copy = [&](const SQObject& v) {
            if (sp == limit) {
                sp = push_grown(sp, v);
                limit = stack.data() + stack.size();
                return;
            }
            // The slot is known to be null, so it is written directly with no old value to
            // release. The reference count must then be raised by hand, as no ObjPtr assignment
            // does it.
            sp->_type = v._type;
            sp->_unVal = v._unVal;
            if (ISREFCOUNTED(v._type)) v._unVal.pRefCounted->add_ref();
            ++sp;
        };
        auto push_scalar = [&](SQObjectType t, SQInteger n) {
            if (sp == limit) {
                sp = push_grown(sp, t == OT_NULL   ? ObjPtr()
                                    : t == OT_BOOL ? ObjPtr::boolean(n != 0)
                                                   : ObjPtr::integer(n));
                limit = stack.data() + stack.size();
                return;
            }
            sp->_type = t;
            // Clears the full pointer width first, so that no stale bits stay beside the integer
            // where it is narrower than a pointer.
            sp->_unVal.pRefCounted = nullptr;
            sp->_unVal.nInteger = n;
            ++sp;
        };
        auto pop_one = [&] {
            // Resetting the slot, rather than just lowering sp, keeps everything above the top
            // null, which the direct writes in push_copy and push_scalar depend on.
            if (sp > stack.data()) (--sp)->reset();
        };
        // the two operands of a binary operator replaced by a scalar result
        auto replace_pair = [&](SQObjectType t, SQInteger n) {
            // The right slot is reset and given up, and the left one releases what it held before
            // taking the scalar, since for equality the operands can be objects. For 7 - 3 the
            // slot of the 7 ends up holding 4. n was computed before the call, so clearing the
            // operands does not disturb it.
            --sp;
            sp->reset();
            ObjPtr& left = sp[-1];
            left.reset();
            left._type = t;
            left._unVal.nInteger = n;
        };
        auto write_back = [&] {
            // Stores the index of the instruction after the current one, because ip has already
            // moved on. step() and the code it calls see only these stored values, not ip and sp.
            fr->pc = static_cast<SQInteger>(ip - code);
            top = static_cast<SQInteger>(sp - stack.data());
        };
        for (;;) {
            const Instruction ins = *ip++;
            // A case ends with continue to stay in this loop, or with break to hand the
            // instruction to the general path. A case that breaks must have left the operands and
            // ip as they were, because the instruction is then carried out from the start.
            switch (ins.op) {
                case OP_LOADNULL:
                    push_scalar(OT_NULL, 0);
                    continue;
                case OP_LOADTRUE:
                    push_scalar(OT_BOOL, 1);
                    continue;
                case OP_LOADFALSE:
                    push_scalar(OT_BOOL, 0);
                    continue;
                case OP_LOADINT:
                    push_scalar(OT_INTEGER, ins.a);
                    continue;
                case OP_LOADK:
                    push_copy(fp->literals[static_cast<size_t>(ins.a)]);
                    continue;
                case OP_POP:
                    pop_one();
                    continue;
                case OP_DUP:
                    // ins.a counts down from the top: 0 copies the top value, 1 the one below it.
                    push_copy(sp[-1 - ins.a]);
                    continue;
                case OP_DUP2: {
                    // Both are copied before the first push, which shifts what sp[-2] and sp[-1]
                    // mean and may move the stack.
                    ObjPtr a = sp[-2], b = sp[-1];
                    push_copy(a);
                    push_copy(b);
                    continue;
                }
                case OP_GETLOCAL:
                    push_copy(stack[base + ins.a]);
                    continue;
                case OP_SETLOCAL:
                    // The value stays on the stack as the result of the assignment and has to be
                    // popped separately. Slots are counted from base, where this sits.
                    stack[base + ins.a] = sp[-1];
                    continue;
                case OP_GETFREE:
                    push_copy(cl->outers[static_cast<size_t>(ins.a)]);
                    continue;
                case OP_THIS:
                    push_copy(stack[base]);
                    continue;
                case OP_ROOT:
                    push_copy(roottable);
                    continue;
                case OP_GETNAME:
                case OP_GETNAMEMETHOD: {
                    // an own slot of this is read here; anything else may run _get, which
                    // changes the frame list, or raise: the general path
                    const ObjPtr* v =
                        own_slot(stack[base], fp->literals[static_cast<size_t>(ins.a)]);
                    if (!v) break;
                    push_copy(deref_weak(*v));
                    if (ins.op == OP_GETNAMEMETHOD) push_copy(stack[base]);
                    continue;
                }
                case OP_JMP:
                    ip = code + ins.a;
                    continue;
                case OP_JZ: {
                    // Tested before the pop, which clears the slot.
                    bool f = is_false(sp[-1]);
                    pop_one();
                    if (f) ip = code + ins.a;
                    continue;
                }
                case OP_AND:
                    // A false left operand stays on the stack as the result and the jump skips the
                    // right operand; otherwise it is dropped so that the right operand becomes the
                    // result. OP_OR is the same with the test reversed.
                    if (is_false(sp[-1]))
                        ip = code + ins.a;
                    else
                        pop_one();
                    continue;
                case OP_OR:
                    if (!is_false(sp[-1]))
                        ip = code + ins.a;
                    else
                        pop_one();
                    continue;
// Division and modulo may raise: the error report and unwinding need the true pc and top.
#define SQ_BINARY_CASE(OPCODE, SELECTOR)                                                    \
    case OPCODE:                                                                            \
        if (sp[-2]._type == OT_INTEGER && sp[-1]._type == OT_INTEGER) {                     \
            if (SELECTOR == AR_DIV || SELECTOR == AR_MOD) write_back();                     \
            replace_pair(OT_INTEGER, integer_arith(*this, SELECTOR, sp[-2]._unVal.nInteger, \
                                                   sp[-1]._unVal.nInteger));                \
            continue;                                                                       \
        }                                                                                   \
        break;
                    // Only pairs of integers are computed here. For 1 + 2.5 the type test fails,
                    // the case breaks with both operands in place, and step() sends them to
                    // binary_arith.
                    SQ_BINARY_CASE(OP_ADD, AR_ADD)
                    SQ_BINARY_CASE(OP_SUB, AR_SUB)
                    SQ_BINARY_CASE(OP_MUL, AR_MUL)
                    SQ_BINARY_CASE(OP_DIV, AR_DIV)
                    SQ_BINARY_CASE(OP_MOD, AR_MOD)
                    SQ_BINARY_CASE(OP_BAND, AR_BAND)
                    SQ_BINARY_CASE(OP_BOR, AR_BOR)
                    SQ_BINARY_CASE(OP_BXOR, AR_BXOR)
                    SQ_BINARY_CASE(OP_SHL, AR_SHL)
                    SQ_BINARY_CASE(OP_SHR, AR_SHR)
                    SQ_BINARY_CASE(OP_USHR, AR_USHR)
#undef SQ_BINARY_CASE
                case OP_EQ:
                case OP_NE: {
                    // Equality is settled here for operands of any type; step() has no case for
                    // it.
                    bool eq = values_equal(sp[-2], sp[-1]);
                    replace_pair(OT_BOOL, (ins.op == OP_EQ ? eq : !eq) ? 1 : 0);
                    continue;
                }
// integer_compare gives a three-way result that is tested against zero: 4 <= 4 yields 0, and 0 <=
// 0 is true. Other operand types go to compare() by way of step().
#define SQ_COMPARE_CASE(OPCODE, TEST)                                         \
    case OPCODE:                                                              \
        if (sp[-2]._type == OT_INTEGER && sp[-1]._type == OT_INTEGER) {       \
            SQInteger x = sp[-2]._unVal.nInteger, y = sp[-1]._unVal.nInteger; \
            replace_pair(OT_BOOL, (integer_compare(x, y) TEST 0) ? 1 : 0);    \
            continue;                                                         \
        }                                                                     \
        break;
                    SQ_COMPARE_CASE(OP_LT, <)
                    SQ_COMPARE_CASE(OP_LE, <=)
                    SQ_COMPARE_CASE(OP_GT, >)
                    SQ_COMPARE_CASE(OP_GE, >=)
#undef SQ_COMPARE_CASE
                default:
                    break;
            }
            break;
        }
        // the instruction just fetched: no fast case that leaves moves ip
        const Instruction ins = ip[-1];
        // From here on the stored pc and top are the valid ones. They must be current before any
        // call, since errors, metamethods and new frames all work from them.
        write_back();
        // calls and returns, the most common, skip the big switch
        step_result r = ins.op == OP_CALL         ? call_step(ins.a, entry)
                        : ins.op == OP_RETURN     ? return_step(true)
                        : ins.op == OP_RETURNNULL ? return_step(false)
                                                  : step(ins, entry);
        switch (r) {
            // Goes round the outer loop, which reloads the whole cache: the instruction may have
            // changed the frame, jumped by setting pc, or moved the stack.
            case step_result::next:
                break;
            case step_result::left_loop:
                return true;
            case step_result::suspended:
                return false;
        }
    }
}

SQVM::step_result SQVM::call_step(SQInteger nargs, SQInteger entry) {
    // nargs includes this. With top 10 and nargs 3 the callee is at slot 6, this at 7 and the two
    // arguments at 8 and 9.
    SQInteger fi = top - nargs - 1;
    if (start_call(fi, nargs, false, true) == 2) {
        // Records which run was interrupted, and the slot below its entry frame's base, where that
        // frame's result belongs. The frames themselves stay in place.
        suspended_entry = entry;
        suspended_fi = frames[static_cast<size_t>(entry)].base - 1;
        return step_result::suspended;
    }
    return step_result::next;
}

// Copies the result off the stack before the frame is taken down; without a value the result is
// null. If the frame was an entry frame, run() ends, otherwise it goes on in the caller.
SQVM::step_result SQVM::return_step(bool with_value) {
    ObjPtr v;
    if (with_value) v = stack[top - 1];
    return return_from_frame(std::move(v)) ? step_result::left_loop : step_result::next;
}

// Carries out one instruction on the stored state; fr->pc already points past ins. Cases that can
// run script code copy their operands first, because the stack may move, and address slots by
// index afterwards. fr is good only until the frame list changes, which a metamethod can cause, so
// code after such a call must use frames.back() instead.
SQVM::step_result SQVM::step(const Instruction ins, SQInteger entry) {
    Frame* const fr = &frames.back();
    SQClosure* const cl = obj_of<SQClosure>(fr->closure);
    SQFunctionProto* const fp = cl->fp();
    const SQInteger base = fr->base;
    switch (ins.op) {
        case OP_GETNAME:
        case OP_GETNAMEMETHOD:
            push_name(fp->literals[static_cast<size_t>(ins.a)], ins.op == OP_GETNAMEMETHOD);
            break;
        case OP_ADD:
            // On success append_to_local has already popped the right operand and left the sum, so
            // nothing remains to be done.
            if (!append_to_local(*fp, fr->pc, base)) binary_arith(AR_ADD);
            break;
        case OP_SUB:
        case OP_MUL:
        case OP_DIV:
        case OP_MOD:
        case OP_BAND:
        case OP_BOR:
        case OP_BXOR:
        case OP_SHL:
        case OP_SHR:
        case OP_USHR:
            // Turns the opcode into a selector by its distance from OP_ADD, which requires both
            // enumerations to list these operators in the same order.
            binary_arith(ins.op - OP_ADD + AR_ADD);
            break;
        case OP_LT:
        case OP_LE:
        case OP_GT:
        case OP_GE: {
            ObjPtr a = stack[top - 2], b = stack[top - 1];
            SQInteger c = compare(a, b);
            bool r = ins.op == OP_LT   ? c < 0
                     : ins.op == OP_LE ? c <= 0
                     : ins.op == OP_GT ? c > 0
                                       : c >= 0;
            pop(2);
            push(ObjPtr::boolean(r));
            break;
        }
        case OP_SETNAME: {
            const ObjPtr& key = fp->literals[static_cast<size_t>(ins.a)];
            // The value is not popped on either path, since it is also the result of the
            // assignment.
            if (store_in_own_slot(stack[base], key, stack[top - 1])) break;
            ObjPtr val = stack[top - 1];
            ObjPtr self = stack[base];
            set_in_frame(self, key, val);
            break;
        }
        case OP_GET: {
            // The object's slot takes the value directly, so only the key above it has to go.
            if (replace_with_own_slot(stack[top - 2], stack[top - 1])) {
                pop();
                break;
            }
            ObjPtr out;
            ObjPtr obj = stack[top - 2], key = stack[top - 1];
            get_in_frame(obj, key, out);
            pop(2);
            push(std::move(out));
            break;
        }
        case OP_GETK: {
            if (replace_with_own_slot(stack[top - 1], fp->literals[static_cast<size_t>(ins.a)]))
                break;
            ObjPtr out;
            ObjPtr obj = stack[top - 1];
            get_in_frame(obj, fp->literals[static_cast<size_t>(ins.a)], out);
            pop();
            push(std::move(out));
            break;
        }
        case OP_SET: {
            if (store_in_own_slot(stack[top - 3], stack[top - 2], stack[top - 1])) {
                // The three slots object, key, value shrink to the value alone: it is lifted out,
                // key and value slots are popped, and it replaces the object.
                ObjPtr val = std::move(stack[top - 1]);
                pop(2);
                stack[top - 1] = std::move(val);
                break;
            }
            ObjPtr obj = stack[top - 3], key = stack[top - 2], val = stack[top - 1];
            set_in_frame(obj, key, val);
            pop(3);
            push(std::move(val));
            break;
        }
        case OP_NEWSLOT: {
            ObjPtr obj = stack[top - 3], key = stack[top - 2], val = stack[top - 1];
            newslot(obj, key, val, false, nullptr);
            pop(3);
            push(std::move(val));
            break;
        }
        case OP_NEWSLOTKEEP: {
            // Unlike OP_NEWSLOT this leaves the object on the stack and drops key and value, so
            // that more slots can be added to it in a row.
            ObjPtr obj = stack[top - 3], key = stack[top - 2], val = stack[top - 1];
            newslot(obj, key, val, false, nullptr);
            pop(2);
            break;
        }
        case OP_DELETE: {
            ObjPtr obj = stack[top - 2], key = stack[top - 1], old;
            delete_slot(obj, key, old);
            pop(2);
            push(std::move(old));
            break;
        }
        case OP_GETMETHOD: {
            ObjPtr obj = stack[top - 2], key = stack[top - 1], fn;
            // By default the method gets the object it was looked up on as this. The two slots of
            // object and key are reused for function and this, the order a call expects.
            ObjPtr self = obj;
            if (obj._type == OT_CLASS) {
                // a member called through its class runs with the caller's this (the way
                // to reach overridden base methods); the class default delegate, which
                // only calls reach, works on the class
                if (get(obj, key, fn, false, true))
                    self = stack[base];
                else if (!get_default_delegate(obj, key, fn))
                    get_in_frame(obj, key, fn);
            } else {
                get_in_frame(obj, key, fn);
            }
            stack[top - 2] = std::move(fn);
            stack[top - 1] = std::move(self);
            break;
        }
        case OP_GETPARENT: {
            ObjPtr obj = stack[top - 1], out;
            if (obj._type == OT_TABLE)
                out = obj_of<SQTable>(obj)->delegate;
            else if (obj._type == OT_CLASS)
                out = obj_of<SQClass>(obj)->base;
            else
                raise_text(TXT_PARENT);
            stack[top - 1] = std::move(out);
            break;
        }
        case OP_TAILCALL: {
            SQInteger fi = top - ins.a - 1;
            const ObjPtr& callee = stack[fi];
            // The frame can be reused only if nothing remains to be done when it returns. A
            // generator frame must be marked dead and a constructor frame must yield its this,
            // both in return_from_frame, so these make an ordinary call, as do callees that are
            // not plain script closures.
            if (!fr->generator && !fr->ctor && callee._type == OT_CLOSURE &&
                !obj_of<SQClosure>(callee)->fp()->generator) {
                SQInteger my_fi = base - 1;
                // Saved before the frame goes. The new frame must inherit the entry flag, or its
                // return would not end the run() that the old frame was to end.
                bool entry_flag = fr->entry, raise_flag = fr->raiseerror;
                // Moves callee and arguments down over the old frame. The target lies below the
                // source, so copying upwards overwrites no slot still to be read. With my_fi 4, fi
                // 9 and ins.a 2, slots 9 to 11 move to 4 to 6 and the stack is cut to 7.
                for (SQInteger i = 0; i <= ins.a; ++i) stack[my_fi + i] = std::move(stack[fi + i]);
                SQInteger idx = static_cast<SQInteger>(frames.size()) - 1;
                while (!traps.empty() && traps.back().frame >= idx) traps.pop_back();
                // This may release the old closure and its prototype, so fr, cl and fp must not be
                // used from here on. ins is a copy and stays usable.
                frames.pop_back();
                truncate(my_fi + ins.a + 1);
                push_closure_frame(my_fi, ins.a, entry_flag, raise_flag, false);
                break;
            }
            [[fallthrough]];
        }
        case OP_CALL:
            return call_step(ins.a, entry);
        case OP_RETURN:
            return return_step(true);
        case OP_RETURNNULL:
            return return_step(false);
        case OP_IN: {
            ObjPtr key = stack[top - 2], obj = stack[top - 1];
            bool r = has_key(obj, key);
            pop(2);
            push(ObjPtr::boolean(r));
            break;
        }
        case OP_INSTANCEOF: {
            ObjPtr a = stack[top - 2], b = stack[top - 1];
            // Operands of other types raise an error rather than giving false.
            if (b._type != OT_CLASS || a._type != OT_INSTANCE)
                raise_text(fmt_text(TXT_INSTANCEOF, type_name(b._type), type_name(a._type)));
            bool r = instance_of(obj_of<SQInstance>(a)->klass(), obj_of<SQClass>(b));
            pop(2);
            push(ObjPtr::boolean(r));
            break;
        }
        case OP_NEG: {
            ObjPtr a = stack[top - 1], out;
            // Integers are negated in unsigned 32-bit arithmetic, which wraps, because a signed
            // minus would overflow on the lowest 32-bit value. Tables, instances and userdata may
            // supply _unm; what is left raises an error.
            if (a._type == OT_INTEGER)
                out = ObjPtr::integer(
                    static_cast<SQInteger>(0u - static_cast<uint32_t>(a._unVal.nInteger)));
            else if (a._type == OT_FLOAT)
                out = ObjPtr::real(-a._unVal.fFloat);
            else if (!((a._type == OT_TABLE || a._type == OT_INSTANCE || a._type == OT_USERDATA) &&
                       call_meta(a, "_unm", 0, nullptr, out)))
                raise_text(fmt_text(TXT_NEGATE, type_name(a._type)));
            pop();
            push(std::move(out));
            break;
        }
        case OP_BNOT: {
            ObjPtr a = stack[top - 1];
            if (a._type != OT_INTEGER) raise_text(fmt_text(TXT_BITWISE_OP, type_name(a._type)));
            stack[top - 1] = ObjPtr::integer(~a._unVal.nInteger);
            break;
        }
        case OP_NOT:
            stack[top - 1] = ObjPtr::boolean(is_false(stack[top - 1]));
            break;
        case OP_TYPEOF: {
            ObjPtr a = stack[top - 1];
            ObjPtr t = type_of(a);
            stack[top - 1] = std::move(t);
            break;
        }
        case OP_NEWTABLE:
            push(SQTable::make(ss, ins.a));
            break;
        case OP_NEWARRAY: {
            ObjPtr arr = SQArray::make(ss, 0);
            auto& vals = obj_of<SQArray>(arr)->values;
            // The elements were pushed in order, so the lowest slot becomes index 0. With ins.a 3
            // and top 10, slots 7 to 9 become elements 0 to 2 and the array ends up in slot 7.
            for (SQInteger i = top - ins.a; i < top; ++i) vals.push_back(std::move(stack[i]));
            truncate(top - ins.a);
            push(std::move(arr));
            break;
        }
        case OP_CLOSURE: {
            ObjPtr proto = fp->functions[static_cast<size_t>(ins.a)];
            SQFunctionProto* inner = obj_of<SQFunctionProto>(proto);
            SQInteger nfree = static_cast<SQInteger>(inner->freevars.size()),
                      ndef = inner->ndefaults;
            auto* c = new SQClosure(ss);
            ObjPtr co(OT_CLOSURE, c);
            c->proto = proto;
            // The values of the free variables lie below the default arguments. With two free
            // variables, one default and top 12, first is 9: slots 9 and 10 go to outers and slot
            // 11 to defaults. The closure takes the values as they are at this moment.
            SQInteger first = top - nfree - ndef;
            for (SQInteger i = 0; i < nfree; ++i) c->outers.push_back(std::move(stack[first + i]));
            for (SQInteger i = 0; i < ndef; ++i)
                c->defaults.push_back(std::move(stack[first + nfree + i]));
            truncate(first);
            push(std::move(co));
            break;
        }
        case OP_CLASS: {
            ObjPtr attrs, basecls;
            // The bits of ins.a say what was pushed: 1 for a base class, 2 for attributes. With 3
            // both are present and the attributes are on top, so they must be popped first.
            if (ins.a & 2) {
                attrs = stack[top - 1];
                pop();
            }
            if (ins.a & 1) {
                basecls = stack[top - 1];
                pop();
                if (basecls._type != OT_CLASS)
                    raise_text(fmt_text(TXT_INHERIT, type_name(basecls._type)));
            }
            auto* c = new SQClass(ss);
            ObjPtr co(OT_CLASS, c);
            if (!basecls.is_null()) {
                c->inherit(basecls);
            }
            c->attrs = attrs;
            // The class already has its inherited members and attributes, and is on the stack as
            // the result, before _inherited can run script code. What that metamethod returns is
            // dropped.
            push(co);
            if (!basecls.is_null()) {
                ObjPtr ignored;
                SQObject arg = attrs;
                call_meta(basecls, "_inherited", 1, &arg, ignored);
            }
            break;
        }
        case OP_NEWMEMBER: {
            // Bit 2 of ins.a means attributes lie on top of the value, and they must be popped
            // before class, key and value are at their expected places. A null pointer passed on
            // below tells a member without attributes from one whose attributes are null.
            bool has_attrs = ins.a & 2;
            ObjPtr attrs;
            if (has_attrs) {
                attrs = stack[top - 1];
                pop();
            }
            ObjPtr cls = stack[top - 3], key = stack[top - 2], val = stack[top - 1];
            class_newmember(obj_of<SQClass>(cls), key, val, has_attrs ? &attrs : nullptr, ins.a & 1,
                            true);
            // The class stays on the stack for the next member.
            pop(2);
            break;
        }
        case OP_CLONE: {
            ObjPtr a = stack[top - 1];
            ObjPtr c = clone(a);
            stack[top - 1] = std::move(c);
            break;
        }
        case OP_DELEGATE: {
            ObjPtr parent = stack[top - 2], target = stack[top - 1];
            if (target._type != OT_TABLE) raise_text(TXT_DELEGATE);
            // A null parent is accepted and removes the delegate. The target table is left as the
            // result.
            if (parent._type != OT_TABLE && parent._type != OT_NULL) raise_text(TXT_DELEGATE_TYPE);
            obj_of<SQTable>(target)->delegate = parent;
            pop(2);
            push(std::move(target));
            break;
        }
        case OP_VARGC:
            push(ObjPtr::integer(static_cast<SQInteger>(fr->varargs.size())));
            break;
        case OP_VARGV: {
            ObjPtr k = stack[top - 1];
            if (!(k._type & SQOBJECT_NUMERIC))
                raise_text(fmt_text(TXT_VARGV_TYPE, type_name(k._type)));
            // A numeric index that is not an integer is converted first. With three extra
            // arguments 0 to 2 are valid, and anything else raises an error.
            SQInteger i = number_int(k);
            if (i < 0 || static_cast<size_t>(i) >= fr->varargs.size()) raise_text(TXT_VARGV_INDEX);
            stack[top - 1] = fr->varargs[static_cast<size_t>(i)];
            break;
        }
        case OP_YIELD: {
            if (!fr->generator) raise_text(TXT_YIELD_OUTSIDE);
            SQGenerator* gen = fr->generator;
            // The yielded value is taken off first, so that it is not saved as part of the
            // generator's stack.
            ObjPtr v = stack[top - 1];
            pop();
            SQInteger idx = static_cast<SQInteger>(frames.size()) - 1;
            gen->saved_stack.clear();
            for (SQInteger i = base; i < top; ++i) gen->saved_stack.push_back(std::move(stack[i]));
            gen->varargs = std::move(fr->varargs);
            gen->traps.clear();
            // Traps are ordered by frame, so those of this frame form the end of the list; the
            // scan finds where they begin.
            size_t first_trap = traps.size();
            while (first_trap > 0 && traps[first_trap - 1].frame >= idx) --first_trap;
            // Heights are stored relative to base because the generator may resume elsewhere on
            // the stack: 13 with base 10 is saved as 3. The frame number 0 is a filler that
            // resume_generator replaces.
            for (size_t i = first_trap; i < traps.size(); ++i)
                gen->traps.push_back({0, traps[i].stack_top - base, traps[i].catch_pc});
            traps.resize(first_trap);
            gen->pc = fr->pc;
            gen->state = GenState::suspended;
            SQInteger fi = base - 1;
            // Must come after everything has been moved out of fr. It also drops the frame's hold
            // on the generator, so gen is not used past this point. The yielded value then
            // replaces the slot below base, just as a returned one would.
            frames.pop_back();
            truncate(fi);
            push(std::move(v));
            break;
        }
        case OP_RESUME: {
            // This copy keeps the generator alive while resume_generator overwrites its stack
            // slot.
            ObjPtr g = stack[top - 1];
            if (g._type != OT_GENERATOR) raise_text(fmt_text(TXT_RESUME_TYPE, type_name(g._type)));
            SQGenerator* gen = obj_of<SQGenerator>(g);
            if (gen->state == GenState::dead) raise_text(TXT_DEAD_GENERATOR);
            if (gen->state == GenState::running) raise_text(TXT_ACTIVE_GENERATOR);
            resume_generator(gen);
            break;
        }
        case OP_FOREACHPREP: {
            stack[base + ins.a] = stack[top - 1];
            // A null iterator marks a loop that has not started. It has to be set each time,
            // because the slots may still hold the state of an earlier loop.
            stack[base + ins.a + 1] = ObjPtr();
            pop();
            break;
        }
        case OP_FOREACH: {
            SQInteger slot = base + ins.a;
            ObjPtr container = stack[slot];
            if (container._type == OT_GENERATOR) {
                SQGenerator* gen = obj_of<SQGenerator>(container);
                if (gen->state == GenState::dead) {
                    // ins.b is the address to go on at when the loop is over.
                    fr->pc = ins.b;
                    break;
                }
                // resume it; the value it yields arrives at the next instruction
                if (gen->state == GenState::running) raise_text(TXT_ACTIVE_GENERATOR);
                // resume_generator expects the generator on the stack top and replaces that slot,
                // so a second reference is pushed and the one in the loop's slot is kept.
                push(container);
                resume_generator(gen);
                break;
            }
            // foreach_next may run _nexti, which can move the frame list
            if (!foreach_next(ins.a))
                frames.back().pc = ins.b;
            else
                ++frames.back().pc;  // skip the generator receiver
            break;
        }
        case OP_FOREACHGEN: {
            SQInteger slot = base + ins.a;
            ObjPtr v = stack[top - 1];
            pop();
            SQGenerator* gen = obj_of<SQGenerator>(stack[slot]);
            // A generator that is dead now has returned instead of yielding. Its return value was
            // popped above and is discarded, and the loop ends without another pass.
            if (gen->state == GenState::dead) {
                fr->pc = ins.b;
                break;
            }
            // The slot after the container counts the values received so far and serves as the
            // key. It is null at first, so the first value gets key 0 and the counter becomes 1.
            ObjPtr& counter = stack[slot + 1];
            SQInteger n = counter._type == OT_INTEGER ? counter._unVal.nInteger : 0;
            stack[slot + 2] = ObjPtr::integer(n);
            stack[slot + 3] = std::move(v);
            stack[slot + 1] = ObjPtr::integer(n + 1);
            break;
        }
        case OP_PUSHTRAP:
            // Besides the handler's address a trap records its frame, so that a return can discard
            // it, and the present stack height.
            traps.push_back({static_cast<SQInteger>(frames.size()) - 1, top, ins.a});
            break;
        case OP_POPTRAP:
            // ins.a is the number of traps to remove, newest first; the loop stops early if none
            // remain.
            for (SQInteger i = 0; i < ins.a && !traps.empty(); ++i) traps.pop_back();
            break;
        case OP_THROW: {
            // Copied so that the value outlives the stack slot during unwinding. raise() does not
            // come back, so there is no break.
            ObjPtr v = stack[top - 1];
            raise(v);
        }
        case OP_PINC:
        case OP_INC: {
            // ins.a is the amount added, and it may be negative for a decrement. Starting from 5
            // with ins.a 1, 6 is stored, and OP_PINC leaves the old 5 while OP_INC leaves 6.
            // Reading, adding and writing may each run a metamethod, so object and key stay on the
            // stack until the end.
            ObjPtr obj = stack[top - 2], key = stack[top - 1], old, nv;
            get_or_raise(obj, key, old);
            arith(AR_ADD, old, ObjPtr::integer(ins.a), nv);
            if (!set(obj, key, nv, true)) raise_index(key);
            pop(2);
            push(ins.op == OP_PINC ? std::move(old) : std::move(nv));
            break;
        }
        default:
            raise_text(TXT_INVALID_INSTRUCTION);
    }
    return step_result::next;
}

// Advances a foreach over a non-generator container; slots: container,
// iterator, key, value.
bool SQVM::foreach_next(SQInteger a) {
    // False means the loop is over; true means key and value are set and the iterator is advanced.
    // slot is an index rather than a reference, so it remains right if a metamethod makes the
    // stack grow.
    SQInteger slot = frames.back().base + a;
    ObjPtr container = stack[slot];
    ObjPtr iter = stack[slot + 1];
    switch (container._type) {
        case OT_ARRAY:
        case OT_STRING: {
            SQInteger i = iter._type == OT_INTEGER ? iter._unVal.nInteger : 0;
            // The size is read anew on each pass, so elements appended during the loop are visited
            // too, and a shrunken array ends it early.
            size_t n = container._type == OT_ARRAY ? obj_of<SQArray>(container)->values.size()
                                                   : str_of(container)->text.size();
            if (i < 0 || static_cast<size_t>(i) >= n) return false;
            stack[slot + 2] = ObjPtr::integer(i);
            // Characters of a string are delivered as signed bytes, whatever the platform's char
            // is: the byte 233 arrives as -23.
            if (container._type == OT_ARRAY)
                stack[slot + 3] = obj_of<SQArray>(container)->values[static_cast<size_t>(i)];
            else
                stack[slot + 3] = ObjPtr::integer(
                    static_cast<signed char>(str_of(container)->text[static_cast<size_t>(i)]));
            stack[slot + 1] = ObjPtr::integer(i + 1);
            return true;
        }
        case OT_TABLE:
        case OT_CLASS: {
            SQTable* t = container._type == OT_TABLE ? obj_of<SQTable>(container)
                                                     : obj_of<SQClass>(container)->members;
            SQInteger pos = iter._type == OT_INTEGER ? iter._unVal.nInteger : 0;
            ObjPtr k, v;
            // The iterator is the position from which next() continues, starting at 0. A negative
            // result means there are no more entries.
            SQInteger nxt = t->next(pos, k, v);
            if (nxt < 0) return false;
            // The table of a class holds member entries rather than the values themselves, so the
            // value is fetched through get() by key.
            if (container._type == OT_CLASS) {
                ObjPtr out;
                get(container, k, out, true, false);
                v = out;
            }
            stack[slot + 1] = ObjPtr::integer(nxt);
            stack[slot + 2] = std::move(k);
            stack[slot + 3] = std::move(v);
            return true;
        }
        case OT_INSTANCE:
        case OT_USERDATA: {
            ObjPtr fn;
            if (meta_method(container, "_nexti", fn)) {
                // _nexti receives the previous key and returns the next one, or null to end the
                // loop. On the first pass the key slot may hold something left by an earlier loop,
                // so a null iterator makes the argument null.
                ObjPtr prev = stack[slot + 2];
                if (iter.is_null()) prev.reset();
                ObjPtr idx;
                SQObject arg = prev;
                if (!call_metamethod(fn, container, 1, &arg, idx)) raise_text(TXT_NEXTI_FAILED);
                if (idx.is_null()) return false;
                ObjPtr v;
                get_or_raise(container, idx, v);
                // Any non-null iterator would do: it only shows that the loop has begun, and the
                // position is carried by the key.
                stack[slot + 1] = ObjPtr::boolean(true);
                stack[slot + 2] = std::move(idx);
                stack[slot + 3] = std::move(v);
                return true;
            }
            if (container._type == OT_USERDATA)
                raise_text(fmt_text(TXT_ITERATE, type_name(container._type)));
            raise_text(TXT_NEXTI_FAILED);
        }
        case OT_NULL:
            // A loop over null runs zero times instead of raising an error.
            return false;
        default:
            raise_text(fmt_text(TXT_ITERATE, type_name(container._type)));
    }
}

}  // namespace sq
