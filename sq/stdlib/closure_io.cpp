/*
 * Saves a script closure to a byte stream and loads it back. Writing first refuses what the format
 * cannot hold, then encodes the function prototype and default values into a body and sends it
 * framed by markers, a length and a checksum. Reading checks the frame, decodes the body and
 * verifies each prototype before a closure is built from it, because the interpreter runs the code
 * without checking its operands. Encoder and decoder must agree field by field and in order.
 * Decoding problems travel as stream_error exceptions, which read_closure turns into a script
 * error.
 */
#include "sq/stdlib/closure_io.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sq/sqopcodes.h"
#include "sq/sqvm.h"

namespace sqstd {
namespace {

using namespace sq;

constexpr unsigned char stream_tag[2] = {0xFA, 0xFA};
// The markers go out low byte first, so 0x53514952 lies in the stream as 52 49 51 53.
constexpr uint32_t ir_marker = 0x53514952;    // "SQIR"
constexpr uint32_t body_marker = 0x4C435652;  // "RVCL": this project's body, not the original's
constexpr uint32_t format_version = 1;
constexpr uint32_t tail_marker = 0x5441494C;  // "TAIL"
constexpr size_t read_chunk = 64 * 1024;
// Applies to both writing and reading, so a closure that passes the writer's nesting test also
// passes the reader's. It bounds the recursion on the C++ stack.
constexpr int max_nesting = 200;
constexpr SQInteger max_stack_slots = 1 << 16;

// These numbers are stored in the stream. Reordering them or inserting one in the middle would
// change what existing streams mean.
enum value_tag : uint8_t { tag_null, tag_false, tag_true, tag_integer, tag_float, tag_string };

// The usual table-driven CRC-32, taking the low bit first. The table is built once, on the first
// call. An empty string gives 0.
uint32_t crc32(const std::string& bytes) {
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool storable(const SQObject& o) {
    switch (o._type) {
        case OT_NULL:
        case OT_BOOL:
        case OT_INTEGER:
        case OT_FLOAT:
        case OT_STRING:
            return true;
        default:
            return false;
    }
}

// ------------------------------------------------------------------------- writing

struct encoder {
    std::string out;

    // The integers are written low byte first by shifting, so the stream does not depend on the
    // machine's byte order. A negative int32_t goes out in two's complement: -1 is four FF bytes.
    void u8(uint8_t x) { out += char(x); }
    void u32(uint32_t x) {
        for (int i = 0; i < 4; ++i) out += char((x >> (8 * i)) & 0xFF);
    }
    void i32(int32_t x) { u32(uint32_t(x)); }
    void value(const SQObject& o) {
        switch (o._type) {
            case OT_BOOL:
                u8(o._unVal.nInteger ? tag_true : tag_false);
                return;
            case OT_INTEGER:
                u8(tag_integer);
                i32(o._unVal.nInteger);
                return;
            case OT_FLOAT: {
                uint32_t bits;
                // Stores the exact bits, so a float comes back unchanged, including NaN and
                // negative zero.
                std::memcpy(&bits, &o._unVal.fFloat, 4);
                u8(tag_float);
                u32(bits);
                return;
            }
            case OT_STRING: {
                const std::string& s = str_of(o)->text;
                u8(tag_string);
                u32(uint32_t(s.size()));
                out += s;
                return;
            }
            // Covers null, such as a missing name, but would also turn any other type into null
            // without notice. That is why literals and default values go through storable() before
            // encoding.
            default:
                u8(tag_null);
                return;
        }
    }
    // Writes the fields in the order in which decoder::proto reads them. Each list is preceded by
    // its length, and nested functions are written whole, by recursion, at the end.
    void proto(const SQFunctionProto& p) {
        value(p.name);
        value(p.source);
        i32(p.stacksize);
        i32(p.ndefaults);
        // Bit 1 stands for varargs and bit 2 for a generator; the decoder refuses other bits.
        u8(uint8_t((p.varargs ? 1 : 0) | (p.generator ? 2 : 0)));
        u32(uint32_t(p.params.size()));
        for (const ObjPtr& n : p.params) value(n);
        u32(uint32_t(p.freevars.size()));
        for (const ObjPtr& n : p.freevars) value(n);
        u32(uint32_t(p.literals.size()));
        for (const ObjPtr& l : p.literals) value(l);
        u32(uint32_t(p.locals.size()));
        for (const LocalVarInfo& l : p.locals) {
            value(l.name);
            i32(l.slot);
            i32(l.start_pc);
            i32(l.end_pc);
        }
        u32(uint32_t(p.lines.size()));
        for (const LineInfo& l : p.lines) {
            i32(l.pc);
            i32(l.line);
        }
        u32(uint32_t(p.code.size()));
        for (const Instruction& in : p.code) {
            u8(in.op);
            i32(in.a);
            i32(in.b);
        }
        u32(uint32_t(p.functions.size()));
        for (const ObjPtr& f : p.functions) proto(*obj_of<SQFunctionProto>(f));
    }
};

// Why a prototype cannot be stored, or nullptr.
const char* unstorable(const SQFunctionProto& p, int depth) {
    if (depth > max_nesting) return "cannot serialize a closure nested this deeply";
    for (const ObjPtr& l : p.literals)
        if (!storable(l))
            return "cannot serialize a closure with a constant that is not a number, bool, string "
                   "or null";
    for (const ObjPtr& f : p.functions)
        if (f._type != OT_FUNCPROTO)
            return "cannot serialize this closure";
        else if (const char* why = unstorable(*obj_of<SQFunctionProto>(f), depth + 1))
            return why;
    return nullptr;
}

// ------------------------------------------------------------------------- reading

struct stream_error {
    const char* message;
};

// Reads the body from memory. Each read first makes sure that enough bytes are left, so `at` never
// passes the end of `in`, and left() cannot wrap around.
struct decoder {
    const std::string& in;
    size_t at = 0;

    size_t left() const { return in.size() - at; }
    void need(uint64_t bytes) {
        if (bytes > left()) throw stream_error{"invalid stream (truncated payload)"};
    }
    // A count of items of at least `item_bytes` each must fit in what is left.
    uint32_t count(uint64_t item_bytes) {
        // The bound stops a false count before it drives a long loop. The product is taken in 64
        // bits: 0x40000000 items of 8 bytes would wrap to 0 in 32 bits and pass.
        uint32_t n = u32();
        if (uint64_t(n) * item_bytes > left())
            throw stream_error{"invalid stream (count beyond the data)"};
        return n;
    }
    uint8_t u8() {
        need(1);
        return uint8_t(in[at++]);
    }
    uint32_t u32() {
        need(4);
        uint32_t x = 0;
        // The cast to uint8_t matters where char is signed: a byte FF would otherwise widen to
        // 0xFFFFFFFF and spoil the higher bytes.
        for (int i = 0; i < 4; ++i) x |= uint32_t(uint8_t(in[at + size_t(i)])) << (8 * i);
        at += 4;
        return x;
    }
    int32_t i32() { return int32_t(u32()); }
    ObjPtr value() {
        switch (u8()) {
            case tag_null:
                return ObjPtr();
            case tag_false:
                return ObjPtr::boolean(false);
            case tag_true:
                return ObjPtr::boolean(true);
            case tag_integer:
                return ObjPtr::integer(i32());
            case tag_float: {
                uint32_t bits = u32();
                SQFloat f;
                std::memcpy(&f, &bits, 4);
                return ObjPtr::real(f);
            }
            case tag_string: {
                // Checking the length as a count of one-byte items ensures that the whole text
                // lies inside the input before the view is made.
                uint32_t n = count(1);
                ObjPtr s = SQString::make(std::string_view(in.data() + at, n));
                at += n;
                return s;
            }
        }
        throw stream_error{"invalid stream (unknown value tag)"};
    }
    // Null is accepted because a function may have no name or source. Parameters and free
    // variables do need a string, which verify() checks later.
    ObjPtr name() {
        ObjPtr n = value();
        if (n._type != OT_STRING && n._type != OT_NULL)
            throw stream_error{"invalid stream (bad name)"};
        return n;
    }
    ObjPtr proto(int depth) {
        if (depth > max_nesting) throw stream_error{"invalid stream (nested too deeply)"};
        auto* p = new SQFunctionProto;
        // Owns the prototype from here on, so an exception thrown by a later read releases the
        // partly filled object.
        ObjPtr holder(OT_FUNCPROTO, p);
        p->name = name();
        p->source = name();
        p->stacksize = i32();
        p->ndefaults = i32();
        uint8_t flags = u8();
        if (flags & ~3u) throw stream_error{"invalid stream (bad flags)"};
        p->varargs = flags & 1;
        p->generator = flags & 2;
        // The argument of count() is the least an item can take: 1 byte for a value, since null is
        // just its tag. The count is read once, in the loop's initializer.
        for (uint32_t i = 0, n = count(1); i < n; ++i) p->params.push_back(name());
        for (uint32_t i = 0, n = count(1); i < n; ++i) p->freevars.push_back(name());
        for (uint32_t i = 0, n = count(1); i < n; ++i) p->literals.push_back(value());
        // 13 is a one-byte null name plus three 4-byte integers. Below, a line entry takes 8 bytes
        // and an instruction 9, one for the opcode and four for each operand.
        for (uint32_t i = 0, n = count(13); i < n; ++i) {
            LocalVarInfo l;
            l.name = name();
            l.slot = i32();
            l.start_pc = i32();
            l.end_pc = i32();
            p->locals.push_back(std::move(l));
        }
        for (uint32_t i = 0, n = count(8); i < n; ++i) {
            LineInfo l;
            l.pc = i32();
            l.line = i32();
            p->lines.push_back(l);
        }
        for (uint32_t i = 0, n = count(9); i < n; ++i) {
            Instruction in;
            in.op = u8();
            in.a = i32();
            in.b = i32();
            p->code.push_back(in);
        }
        for (uint32_t i = 0, n = count(1); i < n; ++i) p->functions.push_back(proto(depth + 1));
        // Runs last because it needs the complete lists. The nested functions have already passed
        // their own verification by now, so their counts can be relied on when OP_CLOSURE is
        // followed.
        verify(*p);
        return holder;
    }

    static void check(bool ok, const char* what) {
        if (!ok) throw stream_error{what};
    }

    // Everything the interpreter indexes without checking is checked here once.
    static void verify(const SQFunctionProto& p) {
        const SQInteger ncode = SQInteger(p.code.size());
        const SQInteger nparams = SQInteger(p.params.size());
        // The upper limit keeps a stream from asking for a huge frame. A negative size fails too,
        // as it is below the parameter count.
        check(p.stacksize >= nparams && p.stacksize <= max_stack_slots,
              "invalid stream (bad stack size)");
        check(nparams >= 1, "invalid stream (bad parameter count)");
        // At least one parameter has no default: with 3 parameters, 2 defaults are the most
        // allowed.
        check(p.ndefaults >= 0 && p.ndefaults < nparams, "invalid stream (bad default count)");
        for (const ObjPtr& n : p.params)
            check(n._type == OT_STRING, "invalid stream (bad parameter name)");
        for (const ObjPtr& n : p.freevars)
            check(n._type == OT_STRING, "invalid stream (bad free variable name)");
        // Must come before the switch, since back() on an empty vector is undefined.
        check(ncode >= 1, "invalid stream (empty code)");
        // The last instruction must be one that does not continue to the next, so execution cannot
        // step past the end.
        switch (p.code.back().op) {
            case OP_RETURN:
            case OP_RETURNNULL:
            case OP_JMP:
            case OP_THROW:
                break;
            default:
                check(false, "invalid stream (code runs off its end)");
        }
        for (const LocalVarInfo& l : p.locals) {
            check(l.slot >= 0 && l.slot < p.stacksize, "invalid stream (bad local slot)");
            // A position equal to the code length is allowed, as a local may live until the end.
            check(l.start_pc >= 0 && l.start_pc <= ncode && l.end_pc >= 0 && l.end_pc <= ncode,
                  "invalid stream (bad local range)");
        }
        // Entries must be in ascending order of pc; equal ones may follow each other. Positions 0,
        // 4, 4, 9 pass, while 4 followed by 2 is refused.
        SQInteger last_pc = 0;
        for (const LineInfo& l : p.lines) {
            check(l.pc >= last_pc && l.pc <= ncode, "invalid stream (bad line table)");
            last_pc = l.pc;
        }
        const SQInteger nliterals = SQInteger(p.literals.size());
        const SQInteger nfunctions = SQInteger(p.functions.size());
        const SQInteger nfree = SQInteger(p.freevars.size());
        auto literal = [&](SQInteger a) {
            check(a >= 0 && a < nliterals, "invalid stream (bad literal index)");
        };
        // Accepts `a` when `width` slots starting there fit in the frame. With 10 slots and width
        // 4 the highest start is 6, for slots 6 to 9. With fewer than 4 slots the bound is
        // negative and nothing passes.
        auto slot = [&](SQInteger a, SQInteger width) {
            // compared without adding to `a`, which may be as large as the stream likes
            check(a >= 0 && a <= p.stacksize - width, "invalid stream (bad local index)");
        };
        auto target = [&](SQInteger a) {
            check(a >= 0 && a < ncode, "invalid stream (bad jump target)");
        };
        // Checks operands one instruction at a time, in whatever order they might run. How they
        // act together on the stack is left to verify_flow().
        for (const Instruction& in : p.code) {
            switch (in.op) {
                case OP_LOADK:
                case OP_GETNAME:
                case OP_GETNAMEMETHOD:
                case OP_SETNAME:
                case OP_GETK:
                    literal(in.a);
                    break;
                case OP_GETLOCAL:
                case OP_SETLOCAL:
                    slot(in.a, 1);
                    break;
                case OP_FOREACHPREP:
                case OP_FOREACH:
                case OP_FOREACHGEN:
                    // A foreach uses four neighbouring local slots, so the whole group has to fit.
                    slot(in.a, 4);
                    if (in.op != OP_FOREACHPREP) target(in.b);
                    break;
                case OP_GETFREE:
                    check(in.a >= 0 && in.a < nfree, "invalid stream (bad free variable index)");
                    break;
                case OP_CLOSURE:
                    check(in.a >= 0 && in.a < nfunctions, "invalid stream (bad function index)");
                    break;
                case OP_JMP:
                case OP_JZ:
                case OP_AND:
                case OP_OR:
                case OP_PUSHTRAP:
                    target(in.a);
                    break;
                // The upper limit also matters to verify_flow(), which computes a + 1 for some of
                // these operands: the largest integer would overflow there.
                case OP_DUP:
                case OP_NEWARRAY:
                case OP_POPTRAP:
                    check(in.a >= 0 && in.a <= max_stack_slots, "invalid stream (bad operand)");
                    break;
                case OP_CALL:
                case OP_TAILCALL:
                    // The argument count includes `this`, so it is at least 1.
                    check(in.a >= 1 && in.a <= max_stack_slots, "invalid stream (bad operand)");
                    break;
                case OP_CLASS:
                case OP_NEWMEMBER:
                    // The operand is a set of two flag bits, hence 0 to 3.
                    check(in.a >= 0 && in.a <= 3, "invalid stream (bad operand)");
                    break;
                default:
                    check(in.op < OP_COUNT, "invalid stream (unknown opcode)");
                    break;
            }
        }
        // Comes after the loop because it uses jump targets and function indices without testing
        // them again.
        verify_flow(p);
    }

    // What the operand stack holds before an instruction, the same on every path that reaches
    // it: how many values sit above the locals, how many traps this frame has pushed, and
    // which of the values are classes still being built by OP_CLASS.
    struct flow_state {
        SQInteger depth = -1;  // -1: not reached yet
        SQInteger traps = 0;
        std::vector<SQInteger> classes;  // ascending operand positions
    };

    // The interpreter indexes the operand stack relative to its top without checking, casts the
    // value under a new member to a class and the foreach container to a generator. Following
    // every path through the code proves none of that can go wrong: no instruction takes more
    // values than the frame has pushed, joins agree on the depth, trap pops match trap pushes,
    // members are only added to a class made here, and the generator receiver is only entered
    // from its foreach.
    static void verify_flow(const SQFunctionProto& p) {
        const SQInteger ncode = SQInteger(p.code.size());
        std::vector<flow_state> states(static_cast<size_t>(ncode));
        std::vector<SQInteger> work;

        // Hands state s to the instruction at `to`. The first arrival is stored and queued; a
        // later one must agree on depth and traps and can only remove class marks. Depths are thus
        // fixed once and the marks only shrink, so the loop over `work` ends.
        auto reach = [&](SQInteger from, SQInteger to, const flow_state& s) {
            check(to >= 0 && to < ncode, "invalid stream (code runs off its end)");
            check(s.depth <= max_stack_slots, "invalid stream (operand stack too deep)");
            // The receiver may be entered only from the foreach directly before it. A jump to it
            // from elsewhere is refused here, whatever its stack depth.
            if (p.code[size_t(to)].op == OP_FOREACHGEN)
                check(from == to - 1 && p.code[size_t(from)].op == OP_FOREACH,
                      "invalid stream (stray generator receiver)");
            flow_state& t = states[size_t(to)];
            if (t.depth < 0) {
                t = s;
                work.push_back(to);
                return;
            }
            check(t.depth == s.depth && t.traps == s.traps,
                  "invalid stream (paths disagree on the stack)");
            // A value counts as a class only if it is one on every path. If one path brings
            // classes at 0 and 2 and another only at 0, just 0 remains, and the instruction is
            // queued again because what follows may have relied on 2.
            std::vector<SQInteger> common;
            for (SQInteger c : t.classes)
                if (std::binary_search(s.classes.begin(), s.classes.end(), c)) common.push_back(c);
            if (common.size() != t.classes.size()) {
                t.classes = std::move(common);
                work.push_back(to);
            }
        };
        auto is_class = [](const flow_state& s, SQInteger position) {
            return std::binary_search(s.classes.begin(), s.classes.end(), position);
        };
        // Also drops the marks of the removed values; a stale mark would pass to whatever is
        // pushed there next.
        auto pop = [](flow_state& s, SQInteger n) {
            check(n >= 0 && n <= s.depth, "invalid stream (operand stack underflow)");
            s.depth -= n;
            while (!s.classes.empty() && s.classes.back() >= s.depth) s.classes.pop_back();
        };
        auto push = [](flow_state& s, SQInteger n, bool klass = false) {
            // The value's position is the depth before the push. Marks at or above that depth were
            // dropped by pop, so the list stays ascending, as binary_search requires.
            if (klass) s.classes.push_back(s.depth);
            s.depth += n;
        };

        // The operand stack is empty when the function starts; parameters and locals lie below it
        // and are not counted.
        states[0].depth = 0;
        work.push_back(0);
        while (!work.empty()) {
            const SQInteger pc = work.back();
            work.pop_back();
            const Instruction& in = p.code[size_t(pc)];
            // Works on a copy, so the recorded state remains what it was before the instruction.
            // Several cases go back to it after a trial pop.
            flow_state s = states[size_t(pc)];
            const SQInteger next = pc + 1;
            switch (in.op) {
                case OP_LOADNULL:
                case OP_LOADTRUE:
                case OP_LOADFALSE:
                case OP_LOADINT:
                case OP_LOADK:
                case OP_GETLOCAL:
                case OP_GETFREE:
                case OP_THIS:
                case OP_ROOT:
                case OP_GETNAME:
                case OP_VARGC:
                case OP_NEWTABLE:
                    push(s, 1);
                    break;
                // Pushes the value found and then the `this` it is to be called with.
                case OP_GETNAMEMETHOD:
                    push(s, 2);
                    break;
                case OP_POP:
                case OP_FOREACHPREP:
                    pop(s, 1);
                    break;
                case OP_DUP: {
                    // After this pop, s.depth is the position of the copied value. With depth 5
                    // and operand 1 it is 3, the second value from the top. The copy keeps its
                    // class mark.
                    pop(s, in.a + 1);  // only to prove the copied value exists
                    const bool klass = is_class(states[size_t(pc)], s.depth);
                    s = states[size_t(pc)];
                    push(s, 1, klass);
                    break;
                }
                case OP_DUP2: {
                    pop(s, 2);
                    s = states[size_t(pc)];
                    const bool first = is_class(s, s.depth - 2), second = is_class(s, s.depth - 1);
                    push(s, 1, first);
                    push(s, 1, second);
                    break;
                }
                case OP_SETLOCAL:
                case OP_SETNAME:
                    pop(s, 1);  // the value stays: this only proves it is there
                    s = states[size_t(pc)];
                    break;
                case OP_NEWSLOTKEEP:
                    pop(s, 3);  // the table stays where it was
                    s = states[size_t(pc)];
                    // Two values go, key and value. Popping all three and pushing one back would
                    // lose a class mark on the value underneath.
                    pop(s, 2);
                    break;
                case OP_GETK:
                case OP_GETPARENT:
                case OP_NEG:
                case OP_BNOT:
                case OP_NOT:
                case OP_TYPEOF:
                case OP_CLONE:
                case OP_RESUME:
                case OP_VARGV:
                    pop(s, 1);
                    push(s, 1);
                    break;
                case OP_GET:
                case OP_DELETE:
                case OP_ADD:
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
                case OP_EQ:
                case OP_NE:
                case OP_LT:
                case OP_LE:
                case OP_GT:
                case OP_GE:
                case OP_IN:
                case OP_INSTANCEOF:
                case OP_DELEGATE:
                case OP_PINC:
                case OP_INC:
                    pop(s, 2);
                    push(s, 1);
                    break;
                case OP_GETMETHOD:
                    pop(s, 2);
                    push(s, 2);
                    break;
                case OP_SET:
                case OP_NEWSLOT:
                    pop(s, 3);
                    push(s, 1);
                    break;
                case OP_CALL:
                case OP_TAILCALL:
                    // Takes the arguments and the callee below them, and leaves one result: a call
                    // with only `this` removes 2 values and adds 1.
                    pop(s, in.a + 1);
                    push(s, 1);
                    break;
                case OP_NEWARRAY:
                    pop(s, in.a);
                    push(s, 1);
                    break;
                case OP_CLOSURE: {
                    const auto& inner = *obj_of<SQFunctionProto>(p.functions[size_t(in.a)]);
                    // The captured variables and the default values are on the stack when the
                    // closure is made, and it consumes them all.
                    pop(s, SQInteger(inner.freevars.size()) + inner.ndefaults);
                    push(s, 1);
                    break;
                }
                case OP_CLASS:
                    pop(s, ((in.a & 1) ? 1 : 0) + ((in.a & 2) ? 1 : 0));
                    push(s, 1, true);
                    break;
                case OP_NEWMEMBER:
                    // Flag 2 means that one more value lies on the stack beside the usual three.
                    if (in.a & 2) pop(s, 1);
                    pop(s, 3);  // class, key, value
                    // The recorded state is asked because pop has just removed the mark from s.
                    // With depth 4 and operand 0, the class must be at position 1.
                    check(is_class(states[size_t(pc)], s.depth),
                          "invalid stream (member added to something that is not a class)");
                    push(s, 1, true);
                    break;
                // Takes the yielded value and goes on, since a resumed generator continues with
                // the next instruction.
                case OP_YIELD:
                    pop(s, 1);
                    break;
                case OP_RETURN:
                case OP_THROW:
                    pop(s, 1);
                    // There is no next instruction here, so the reach() below the switch is
                    // skipped. The path from a throw to its handler is covered by OP_PUSHTRAP.
                    continue;
                case OP_RETURNNULL:
                    continue;
                case OP_JMP:
                    reach(pc, in.a, s);
                    continue;
                case OP_JZ:
                    pop(s, 1);
                    reach(pc, in.a, s);
                    break;
                case OP_AND:
                case OP_OR:
                    pop(s, 1);
                    push(s, 1);
                    // From depth 3 the jump arrives with 3 values, while the fall-through goes on
                    // with 2 because the tested value is dropped.
                    reach(pc, in.a, s);  // the tested value stays when the jump is taken
                    pop(s, 1);
                    break;
                case OP_FOREACH: {
                    check(next < ncode && p.code[size_t(next)].op == OP_FOREACHGEN &&
                              p.code[size_t(next)].a == in.a,
                          "invalid stream (foreach without its generator receiver)");
                    // The loop's exit. The three successors are handled here, so the common
                    // reach() at the end is not used.
                    reach(pc, in.b, s);
                    reach(pc, next + 1, s);  // a container's next item skips the receiver
                    flow_state yielded = s;
                    push(yielded, 1);  // a generator's value arrives at the receiver
                    reach(pc, next, yielded);
                    continue;
                }
                case OP_FOREACHGEN:
                    pop(s, 1);
                    // With the yielded value popped, the depth equals that of the foreach. Both
                    // ways into the loop body, and both ways out, therefore agree.
                    reach(pc, in.b, s);
                    break;
                case OP_PUSHTRAP: {
                    // The handler starts at the depth found here plus the error value, and with
                    // the old trap count, since the new trap is used up once it catches.
                    flow_state caught = s;
                    push(caught, 1);  // the error value
                    reach(pc, in.a, caught);
                    ++s.traps;
                    break;
                }
                case OP_POPTRAP:
                    check(in.a >= 0 && in.a <= s.traps, "invalid stream (trap underflow)");
                    s.traps -= in.a;
                    break;
                default:
                    check(false, "invalid stream (unknown opcode)");
            }
            reach(pc, next, s);
        }
    }
};

// Reads the frame straight from the caller's function, before the payload is in memory. A short
// read counts as failure.
struct reader {
    SQREADFUNC readf;
    SQUserPointer up;
    bool exact(void* buffer, size_t n) {
        // Nothing is asked of the callback for zero bytes.
        return n == 0 || readf(up, buffer, SQInteger(n)) == SQInteger(n);
    }
    uint32_t u32() {
        unsigned char b[4];
        if (!exact(b, 4)) throw stream_error{"invalid stream (truncated)"};
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    uint8_t u8() {
        unsigned char b;
        if (!exact(&b, 1)) throw stream_error{"invalid stream (truncated)"};
        return b;
    }
};

}  // namespace

// Expects the closure on top of the stack and leaves it there. Everything is checked and encoded
// in memory first, so a refused closure writes nothing to the stream.
SQRESULT write_closure(HSQUIRRELVM v, SQWRITEFUNC writef, SQUserPointer up) {
    if (sq_gettop(v) < 1 || sq_gettype(v, -1) != OT_CLOSURE)
        return sq_throwerror(v, "the object is not a closure");
    const SQClosure* c = obj_of<SQClosure>(v->api(-1));
    const SQFunctionProto& root = *c->fp();
    // Captured variables belong to the running program and have no place in the format. Nested
    // functions may have free variables, as the enclosing code supplies them when it runs.
    if (!c->outers.empty() || !root.freevars.empty())
        return sq_throwerror(v, "closures with free variables cannot be serialized");
    for (const ObjPtr& d : c->defaults)
        if (!storable(d))
            return sq_throwerror(
                v, "cannot serialize a default value that is not a number, bool, string or null");
    if (const char* why = unstorable(root, 0)) return sq_throwerror(v, why);

    encoder body;
    body.proto(root);
    body.u32(uint32_t(c->defaults.size()));
    for (const ObjPtr& d : c->defaults) body.value(d);
    // The reader applies the same limit, so a body that could not be loaded again is refused here.
    if (body.out.size() > closure_payload_limit)
        return sq_throwerror(v, "the closure is too large to serialize");

    // The header takes 24 bytes and the trailer 8, so a body of 100 bytes makes a stream of 132.
    // The checksum covers the body alone.
    encoder frame;
    frame.out.append(reinterpret_cast<const char*>(stream_tag), 2);
    frame.u32(ir_marker);
    frame.u32(1);  // bytes per character
    frame.u32(body_marker);
    frame.u32(format_version);
    frame.u8(4);  // integer size
    frame.u8(4);  // float size
    frame.u32(uint32_t(body.out.size()));
    frame.out += body.out;
    frame.u32(crc32(body.out));
    frame.u32(tail_marker);
    if (writef(up, frame.out.data(), SQInteger(frame.out.size())) != SQInteger(frame.out.size()))
        return sq_throwerror(v, "io error");
    return SQ_OK;
}

// Pushes the closure on success and nothing on failure. The stream is read only as far as the tail
// marker, so data after it stays unread.
SQRESULT read_closure(HSQUIRRELVM v, SQREADFUNC readf, SQUserPointer up) {
    reader r{readf, up};
    ObjPtr closure;
    try {
        unsigned char tag[2];
        // If the read fails, the || stops before the uninitialized tag bytes are compared.
        if (!r.exact(tag, 2) || tag[0] != stream_tag[0] || tag[1] != stream_tag[1])
            throw stream_error{"invalid stream (not a closure stream)"};
        if (r.u32() != ir_marker) throw stream_error{"invalid stream (bad marker)"};
        if (r.u32() != 1) throw stream_error{"invalid stream (character size)"};
        if (r.u32() != body_marker) throw stream_error{"invalid stream (foreign body)"};
        if (r.u32() != format_version) throw stream_error{"invalid stream (unknown version)"};
        if (r.u8() != 4 || r.u8() != 4) throw stream_error{"invalid stream (number sizes)"};
        uint32_t length = r.u32();
        if (length > closure_payload_limit)
            throw stream_error{"invalid stream (payload too large)"};
        // Read in bounded chunks: a length that lies meets the stream's end before memory runs out.
        std::string payload;
        while (payload.size() < length) {
            // A length of 150000 is read as 65536, 65536 and 18928 bytes.
            size_t n = std::min(read_chunk, size_t(length) - payload.size());
            size_t at = payload.size();
            payload.resize(at + n);
            if (!r.exact(payload.data() + at, n)) throw stream_error{"invalid stream (truncated)"};
        }
        // Compared before any decoding, so accidental damage to the body is reported as such
        // rather than as some odd decoding error.
        if (r.u32() != crc32(payload)) throw stream_error{"invalid stream (checksum mismatch)"};
        if (r.u32() != tail_marker) throw stream_error{"invalid stream (bad tail)"};

        decoder d{payload};
        ObjPtr proto = d.proto(0);
        SQFunctionProto* fp = obj_of<SQFunctionProto>(proto);
        // The closure built below gets no captured variables, so code that reads one would index
        // an empty list.
        if (!fp->freevars.empty()) throw stream_error{"invalid stream (free variables)"};
        uint32_t ndefaults = d.count(1);
        // The count is stored twice, in the prototype and in front of the values, and the two must
        // match because the closure takes its defaults from this list.
        if (SQInteger(ndefaults) != fp->ndefaults)
            throw stream_error{"invalid stream (default values)"};
        std::vector<ObjPtr> defaults;
        for (uint32_t i = 0; i < ndefaults; ++i) defaults.push_back(d.value());
        // Leftover bytes mean that the body does not have the expected layout, even though all
        // reads so far succeeded.
        if (d.left() != 0) throw stream_error{"invalid stream (trailing bytes)"};

        auto* c = new SQClosure(v->shared());
        // Takes ownership at once. The variable is declared outside the try block so that it is
        // still there for the push.
        closure = ObjPtr(OT_CLOSURE, c);
        c->proto = proto;
        c->defaults = std::move(defaults);
    } catch (const stream_error& e) {
        return sq_throwerror(v, e.message);
    }
    v->push(std::move(closure));
    return SQ_OK;
}

}  // namespace sqstd
