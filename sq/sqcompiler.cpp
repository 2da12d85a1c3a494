/*
 * Turns script source into a function prototype in a single pass, emitting stack machine
 * instructions while it parses, with no syntax tree between. Parsing methods start on their first
 * token and stop on the first one they do not use, all sharing one lexer and the pointer to the
 * function being compiled. Expressions may come back as a place not yet read, so that an
 * assignment, a call or an increment can still choose its instruction; discharge turns such a
 * place into a value on the stack. Forward jumps are emitted with a dummy target and patched
 * later. Errors leave as CompileError and are caught in compile_chunk.
 */
#include "sq/sqcompiler.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

#include "sq/sqlexer.h"
#include "sq/sqopcodes.h"
#include "sq/sqtexts.h"
#include "sq/sqvm.h"

namespace sq {

namespace {

// Deep nesting is refused before it can exhaust the C++ stack.
constexpr int max_nesting = 1000;

// A null name marks a slot the compiler uses for itself; find_local passes over it.
struct LocalVar {
    ObjPtr name;
    SQInteger slot;
    SQInteger info;  // index into the prototype's local info
};

// Pushed for loops and for switch. The two lists hold the positions of jumps whose targets are
// filled in by end_loop, and traps is the number of try blocks open on entry, from which break and
// continue work out how many to close.
struct LoopInfo {
    std::vector<SQInteger> breaks, continues;
    SQInteger traps;
    bool is_switch;
};

// Compile state of one function; parent leads to the function around it. nslots is the largest
// number of locals alive at one time and becomes the stack size of the prototype.
struct FuncState {
    FuncState* parent = nullptr;
    // Owns the prototype that fp points to.
    ObjPtr proto_holder;
    SQFunctionProto* fp = nullptr;
    std::vector<LocalVar> locals;
    SQInteger nslots = 0;
    std::vector<LoopInfo> loops;
    SQInteger traps = 0;
};

// What an expression left behind: a value, or a place still to be read or written.
enum class ExpKind { value, local, freevar, object, name, vargv, base_name };

// Tells what is on the stack already. For object, the container and the key have been pushed; for
// local, freevar and name nothing has been emitted yet and index says where to look; for vargv the
// index expression is on the stack.
struct ExpState {
    ExpKind kind = ExpKind::value;
    SQInteger index = 0;  // slot, free index or literal index
};

class Compiler {
public:
    Compiler(SQVM* v, SQLEXREADFUNC read, SQUserPointer up, const char* source)
        : vm_(v), lex_(read, up), source_(SQString::make(source ? source : "")) {}

    ObjPtr compile() {
        FuncState fs;
        open_function(fs, SQString::make("main"));
        // 'this' must be the first local of a function, because the keyword compiles to slot 0.
        add_local(fs, SQString::make("this"));
        fs.fp->params.push_back(SQString::make("this"));
        lex_.lex();
        while (lex_.token != TK_EOF) statement();
        // Ends a chunk that runs off its last statement, which then returns null.
        emit(OP_RETURNNULL);
        close_function(fs);
        return fs.proto_holder;
    }

    // With column, gives the place the lexer had reached, which compile_chunk reports as the
    // position of an error.
    SQInteger line() const { return lex_.line; }
    SQInteger column() const { return lex_.column; }

private:
    SQVM* vm_;
    Lexer lex_;
    ObjPtr source_;
    std::unordered_map<std::string, ObjPtr> strings_;
    FuncState* fs_ = nullptr;
    int depth_ = 0;
    // A value of -1 matches no line, so the next emit writes a line entry even if the statement
    // line has not changed.
    SQInteger last_line_ = -1;
    // Line information is kept per statement: every instruction carries the line where the
    // statement it belongs to starts, so an error inside a statement spread over several
    // lines reports the statement's first line.
    SQInteger statement_line_ = 1;
    struct StatementLine {
        Compiler& c;
        SQInteger outer;
        explicit StatementLine(Compiler& cc) : c(cc), outer(cc.statement_line_) {
            c.statement_line_ = c.lex_.token_line;
        }
        ~StatementLine() { c.statement_line_ = outer; }
    };

    struct DepthGuard {
        Compiler& c;
        explicit DepthGuard(Compiler& cc) : c(cc) {
            if (++c.depth_ > max_nesting) throw CompileError{TXT_NESTED_TOO_DEEPLY};
        }
        ~DepthGuard() { --c.depth_; }
    };

    [[noreturn]] void error(const std::string& msg) { throw CompileError{msg}; }

    // Makes fs the function that emit and the literal tables work on. It must be paired with
    // close_function, which goes back to the parent; the name may be null for an anonymous
    // function.
    void open_function(FuncState& fs, ObjPtr name) {
        fs.parent = fs_;
        auto* fp = new SQFunctionProto();
        fs.proto_holder = ObjPtr(OT_FUNCPROTO, fp);
        fs.fp = fp;
        fp->name = name;
        fp->source = source_;
        fs_ = &fs;
        last_line_ = -1;
    }
    void close_function(FuncState& fs) {
        // Locals still open at the end, parameters among them, live up to the last instruction.
        for (auto& l : fs.locals)
            fs.fp->locals[l.info].end_pc = static_cast<SQInteger>(fs.fp->code.size());
        fs.fp->stacksize = fs.nslots;
        fs_ = fs.parent;
        last_line_ = -1;
    }

    SQInteger pc() const { return static_cast<SQInteger>(fs_->fp->code.size()); }
    SQInteger emit(OpCode op, SQInteger a = 0, SQInteger b = 0) {
        if (statement_line_ != last_line_) {
            last_line_ = statement_line_;
            fs_->fp->lines.push_back({pc(), last_line_});
        }
        fs_->fp->code.push_back({op, a, b});
        return pc() - 1;
    }
    // Sets operand a, where plain jumps keep their target. The two foreach instructions keep
    // theirs in b and are filled in by hand.
    void patch(SQInteger at, SQInteger target) { fs_->fp->code[at].a = target; }

    // Returns the index of an equal literal if there is one. The types must match as well, so
    // integer 1 and float 1.0 get entries of their own.
    SQInteger literal(const ObjPtr& v) {
        auto& lits = fs_->fp->literals;
        for (size_t i = 0; i < lits.size(); ++i)
            if (lits[i]._type == v._type && raw_equal(lits[i], v)) return static_cast<SQInteger>(i);
        lits.push_back(v);
        return static_cast<SQInteger>(lits.size() - 1);
    }
    // One string object per text for the whole compile: a name used in several
    // functions (a member, a table key) then matches its key by identity.
    SQInteger string_literal(const std::string& s) {
        auto it = strings_.find(s);
        if (it == strings_.end()) it = strings_.emplace(s, SQString::make(s)).first;
        return literal(it->second);
    }

    // The slot is the number of open locals, so a slot is used again once its scope has closed.
    // With 'this' in slot 0, two blocks one after the other that declare one local each both use
    // slot 1, and nslots stays 2.
    SQInteger add_local(FuncState& fs, ObjPtr name) {
        SQInteger slot = static_cast<SQInteger>(fs.locals.size());
        fs.fp->locals.push_back({name, slot, static_cast<SQInteger>(fs.fp->code.size()), -1});
        fs.locals.push_back({name, slot, static_cast<SQInteger>(fs.fp->locals.size() - 1)});
        if (slot + 1 > fs.nslots) fs.nslots = slot + 1;
        return slot;
    }
    SQInteger hidden_local() { return add_local(*fs_, ObjPtr()); }
    // Emits no code: it ends the recorded range of the locals beyond keep and forgets their names.
    void close_scope(size_t keep) {
        while (fs_->locals.size() > keep) {
            fs_->fp->locals[fs_->locals.back().info].end_pc = pc();
            fs_->locals.pop_back();
        }
    }
    SQInteger find_local(const std::string& name) {
        // Searched from the newest, so an inner declaration hides an outer one of the same name.
        for (size_t i = fs_->locals.size(); i-- > 0;) {
            auto& n = fs_->locals[i].name;
            if (!n.is_null() && str_of(n)->text == name) return fs_->locals[i].slot;
        }
        return -1;
    }
    SQInteger find_free(const std::string& name) {
        auto& fv = fs_->fp->freevars;
        for (size_t i = 0; i < fv.size(); ++i)
            if (str_of(fv[i])->text == name) return static_cast<SQInteger>(i);
        return -1;
    }

    // --- tokens
    void expect(int tok) {
        if (lex_.token != tok) {
            char buf[32];
            error(fmt_text(TXT_EXPECTED_TOKEN, Lexer::token_text(tok, buf)));
        }
        lex_.lex();
    }
    std::string expect_id() {
        if (lex_.token != TK_IDENTIFIER) error(TXT_EXPECTED_IDENTIFIER);
        // Copied before the lexer moves on and its text changes.
        std::string s = lex_.str;
        lex_.lex();
        return s;
    }
    // Besides ';', '}' and the end of input, a line break between the previous token and this one
    // ends a statement.
    bool end_of_statement() const {
        return lex_.token_line > lex_.prev_line || lex_.token == TK_EOF || lex_.token == '}' ||
               lex_.token == ';';
    }
    void optional_semicolon() {
        if (lex_.token == ';') lex_.lex();
    }

    // --- statements
    void statement() {
        DepthGuard guard(*this);
        StatementLine line(*this);
        // Cases that return have dealt with their own ending; those that break go on to the
        // end-of-statement check below.
        switch (lex_.token) {
            case ';':
                lex_.lex();
                return;
            case TK_IF:
                if_statement();
                return;
            case TK_WHILE:
                while_statement();
                return;
            case TK_DO:
                do_statement();
                return;
            case TK_FOR:
                for_statement();
                return;
            case TK_FOREACH:
                foreach_statement();
                return;
            case TK_SWITCH:
                switch_statement();
                return;
            case TK_LOCAL:
                local_statement();
                break;
            case TK_RETURN:
            case TK_YIELD: {
                int tok = lex_.token;
                lex_.lex();
                // A value has to start on the same line: after a bare 'return' and a line break,
                // null is returned and the next line is a statement of its own.
                if (!end_of_statement()) {
                    // Tail calls are allowed for return alone, as a yield needs its frame to
                    // continue in.
                    comma_expression_value(tok == TK_RETURN);
                    if (tok == TK_RETURN) {
                        emit(OP_RETURN);  // also ends a tail call that could not reuse the frame
                    } else {
                        emit(OP_YIELD);
                    }
                    tail_pending_ = false;
                } else if (tok == TK_RETURN) {
                    emit(OP_RETURNNULL);
                } else {
                    emit(OP_LOADNULL);
                    emit(OP_YIELD);
                }
                // One yield anywhere in the body is enough: push_closure_frame then makes a
                // generator object instead of a running frame.
                if (tok == TK_YIELD) fs_->fp->generator = true;
                break;
            }
            case TK_BREAK:
            case TK_CONTINUE: {
                bool is_break = lex_.token == TK_BREAK;
                LoopInfo* loop = nullptr;
                // break takes the innermost entry, while continue passes over switch entries to
                // the loop around them.
                for (size_t i = fs_->loops.size(); i-- > 0;) {
                    if (is_break || !fs_->loops[i].is_switch) {
                        loop = &fs_->loops[i];
                        break;
                    }
                }
                if (!loop) error(is_break ? TXT_BREAK_OUTSIDE_LOOP : TXT_CONTINUE_OUTSIDE_LOOP);
                // The jump skips the POPTRAP at the end of the try blocks it leaves, so they are
                // closed here. If the loop began with 1 trap open and 3 are open now, 2 are
                // popped.
                if (fs_->traps > loop->traps) emit(OP_POPTRAP, fs_->traps - loop->traps);
                SQInteger j = emit(OP_JMP, -1);
                (is_break ? loop->breaks : loop->continues).push_back(j);
                lex_.lex();
                break;
            }
            case TK_FUNCTION:
                function_statement();
                break;
            case TK_CLASS:
                class_statement();
                break;
            case TK_ENUM:
                enum_statement();
                break;
            case '{': {
                lex_.lex();
                size_t keep = fs_->locals.size();
                while (lex_.token != '}') {
                    if (lex_.token == TK_EOF) error(TXT_EXPECTED_CLOSE_BRACE);
                    statement();
                }
                lex_.lex();
                // Locals of the block end with it, and later declarations take over their slots.
                close_scope(keep);
                return;
            }
            case TK_TRY:
                try_statement();
                return;
            case TK_THROW:
                lex_.lex();
                comma_expression_value(false);
                emit(OP_THROW);
                break;
            case TK_CONST:
                const_statement();
                break;
            default:
                comma_expression_value(false);
                // An expression statement leaves exactly one value, which has to go or the operand
                // stack would grow with every pass of a loop.
                emit(OP_POP);
                break;
        }
        // a simple statement ends with ';', a line break (one inside a string does not
        // count), '}' or the end; after a closing brace the next statement may follow
        if (lex_.token == ';') {
            lex_.lex();
        } else if (lex_.prev_token != '}' && !end_of_statement()) {
            error(TXT_END_OF_STATEMENT);
        }
    }

    void if_statement() {
        lex_.lex();
        expect('(');
        comma_expression_value(false);
        expect(')');
        SQInteger jz = emit(OP_JZ, -1);
        scoped_statement();
        // Allows a ';' between a closing brace and else.
        optional_semicolon();
        if (lex_.token == TK_ELSE) {
            SQInteger jmp = emit(OP_JMP, -1);
            // Patched after the jump over the else branch has been emitted, so a false condition
            // lands behind that jump, on the first instruction of the else branch.
            patch(jz, pc());
            lex_.lex();
            scoped_statement();
            patch(jmp, pc());
        } else {
            patch(jz, pc());
        }
    }
    // A body without braces gets a scope as well, so a local declared as the single statement of
    // an if does not outlive it.
    void scoped_statement() {
        size_t keep = fs_->locals.size();
        statement();
        close_scope(keep);
    }
    void begin_loop(bool is_switch = false) {
        fs_->loops.push_back({{}, {}, fs_->traps, is_switch});
    }
    // Called with the code after the loop in place: break jumps go to break_target, continue jumps
    // to continue_target.
    void end_loop(SQInteger continue_target, SQInteger break_target) {
        LoopInfo loop = std::move(fs_->loops.back());
        fs_->loops.pop_back();
        for (auto j : loop.breaks) patch(j, break_target);
        for (auto j : loop.continues) {
            if (continue_target < 0) {
                // a continue inside a switch belongs to the loop around it
                fs_->loops.back().continues.push_back(j);
            } else {
                patch(j, continue_target);
            }
        }
    }
    void while_statement() {
        lex_.lex();
        // Taken before the condition, so that both the jump at the end of the body and a continue
        // test it again.
        SQInteger start = pc();
        expect('(');
        comma_expression_value(false);
        expect(')');
        SQInteger jz = emit(OP_JZ, -1);
        begin_loop();
        scoped_statement();
        emit(OP_JMP, start);
        // The false exit is set after the backward jump has been emitted; otherwise it would land
        // on that jump and loop forever.
        patch(jz, pc());
        end_loop(start, pc());
    }
    void do_statement() {
        lex_.lex();
        SQInteger start = pc();
        begin_loop();
        scoped_statement();
        optional_semicolon();
        if (lex_.token != TK_WHILE) error(TXT_EXPECTED_WHILE);
        lex_.lex();
        // A continue in a do loop goes to the condition, not to the start of the body.
        SQInteger cond = pc();
        expect('(');
        comma_expression_value(false);
        expect(')');
        SQInteger jz = emit(OP_JZ, -1);
        emit(OP_JMP, start);
        patch(jz, pc());
        end_loop(cond, pc());
    }
    void for_statement() {
        lex_.lex();
        size_t keep = fs_->locals.size();
        expect('(');
        if (lex_.token == TK_LOCAL) {
            // Called directly, not through statement, so the ';' is still there for the expect
            // below.
            local_statement();
        } else if (lex_.token != ';') {
            comma_expression_value(false);
            emit(OP_POP);
        }
        expect(';');
        SQInteger cond = pc();
        // Stays -1 when the condition is left out; no exit jump is then patched, and the loop ends
        // by a break or by leaving the function.
        SQInteger jz = -1;
        if (lex_.token != ';') {
            comma_expression_value(false);
            jz = emit(OP_JZ, -1);
        }
        expect(';');
        // The increment is compiled now but must run after the body: jump over it.
        SQInteger skip = emit(OP_JMP, -1);
        SQInteger incr = pc();
        if (lex_.token != ')') {
            comma_expression_value(false);
            emit(OP_POP);
        }
        emit(OP_JMP, cond);
        expect(')');
        patch(skip, pc());
        begin_loop();
        scoped_statement();
        emit(OP_JMP, incr);
        SQInteger end = pc();
        if (jz >= 0) patch(jz, end);
        end_loop(incr, end);
        // Ends the locals declared in the loop header, which live through all passes.
        close_scope(keep);
    }
    void foreach_statement() {
        lex_.lex();
        expect('(');
        std::string first = expect_id();
        std::string key_name, val_name;
        if (lex_.token == ',') {
            lex_.lex();
            key_name = first;
            val_name = expect_id();
        } else {
            // A single name receives the value; the key then gets a name of the compiler's own
            // below.
            val_name = first;
        }
        if (lex_.token != TK_IN) error(TXT_EXPECTED_IN);
        lex_.lex();
        size_t keep = fs_->locals.size();
        comma_expression_value(false);
        expect(')');
        // The four locals from here on take consecutive slots: container at base, iterator at base
        // + 1, key at base + 2 and value at base + 3. The instructions carry just base, so nothing
        // may be declared in between.
        SQInteger base = hidden_local();                // container
        add_local(*fs_, SQString::make("@ITERATOR@"));  // iterator
        emit(OP_FOREACHPREP, base);
        add_local(*fs_, SQString::make(key_name.empty() ? "@INDEX@" : key_name));
        add_local(*fs_, SQString::make(val_name));
        // reports list the iterator as declared after the key and the value
        auto& infos = fs_->fp->locals;
        // Turns iterator, key, value into key, value, iterator. Just the order of the reported
        // entries changes, not the slots, so the info indices are set again: with 7 entries the
        // key is at 4, the value at 5 and the iterator at 6.
        std::rotate(infos.end() - 3, infos.end() - 2, infos.end());
        auto key_info = static_cast<SQInteger>(infos.size()) - 3;
        size_t n = fs_->locals.size();
        fs_->locals[n - 3].info = key_info + 2;  // iterator
        fs_->locals[n - 2].info = key_info;      // key
        fs_->locals[n - 1].info = key_info + 1;  // value
        SQInteger loop_pc = emit(OP_FOREACH, base, -1);
        emit(OP_FOREACHGEN, base, -1);  // receives the value a generator yielded
        begin_loop();
        scoped_statement();
        emit(OP_JMP, loop_pc);
        // Operand a already holds base, so the exit address goes into b of both instructions,
        // which lie next to each other.
        fs_->fp->code[loop_pc].b = pc();
        fs_->fp->code[loop_pc + 1].b = pc();
        end_loop(loop_pc, pc());
        close_scope(keep);
    }
    void switch_statement() {
        lex_.lex();
        expect('(');
        size_t keep = fs_->locals.size();
        comma_expression_value(false);
        expect(')');
        // The switch value is kept in an unnamed local, because each case reads it again for its
        // own comparison.
        SQInteger tmp = hidden_local();
        emit(OP_SETLOCAL, tmp);
        emit(OP_POP);
        expect('{');
        begin_loop(true);
        // The jump at the end of the latest case body. It must enter the next body behind that
        // case's test, so it is patched later than pending_next.
        SQInteger pending_fallthrough = -1;
        // The jump taken when the latest case does not match; it leads to the next test, or after
        // the last case to the default body or the end.
        SQInteger pending_next = -1;
        while (lex_.token == TK_CASE) {
            lex_.lex();
            if (pending_next >= 0) patch(pending_next, pc());
            emit(OP_GETLOCAL, tmp);
            expression_value();
            emit(OP_EQ);
            pending_next = emit(OP_JZ, -1);
            expect(':');
            // Set after the test has been emitted, so a body without a break falls straight into
            // this one without comparing.
            if (pending_fallthrough >= 0) patch(pending_fallthrough, pc());
            size_t k2 = fs_->locals.size();
            while (lex_.token != TK_CASE && lex_.token != TK_DEFAULT && lex_.token != '}')
                statement();
            close_scope(k2);
            pending_fallthrough = emit(OP_JMP, -1);
        }
        if (pending_next >= 0) patch(pending_next, pc());
        // Looked for after the cases have ended, so default has to come last.
        if (lex_.token == TK_DEFAULT) {
            lex_.lex();
            expect(':');
            if (pending_fallthrough >= 0) patch(pending_fallthrough, pc());
            pending_fallthrough = -1;
            size_t k2 = fs_->locals.size();
            while (lex_.token != '}') {
                if (lex_.token == TK_EOF) error(TXT_EXPECTED_CLOSE_BRACE);
                statement();
            }
            close_scope(k2);
        }
        expect('}');
        // Without a default, the last case body leaves the switch through this jump.
        if (pending_fallthrough >= 0) patch(pending_fallthrough, pc());
        end_loop(-1, pc());
        close_scope(keep);
    }
    void local_statement() {
        lex_.lex();
        if (lex_.token == TK_FUNCTION) error(TXT_EXPECTED_IDENTIFIER);
        for (;;) {
            std::string name = expect_id();
            if (lex_.token == '=') {
                lex_.lex();
                // Compiled before the name is declared, so in 'local x = x' the right side still
                // means the outer x.
                expression_value();
            } else {
                emit(OP_LOADNULL);
            }
            SQInteger slot = add_local(*fs_, SQString::make(name));
            // The variable counts as alive from the instruction after the SETLOCAL that is emitted
            // next, when it holds its value.
            fs_->fp->locals.back().start_pc = pc() + 1;
            emit(OP_SETLOCAL, slot);
            emit(OP_POP);
            if (lex_.token != ',') break;
            lex_.lex();
        }
    }
    void try_statement() {
        lex_.lex();
        // The operand becomes the address of the catch code, where handle_error continues after it
        // has pushed the error.
        SQInteger trap = emit(OP_PUSHTRAP, -1);
        // While this count is raised, break and continue emit the needed POPTRAP and calls are not
        // compiled as tail calls.
        ++fs_->traps;
        for (auto& l : fs_->loops) (void)l;
        scoped_statement();
        // Lowered before the catch part is compiled: by the time that code runs, handle_error has
        // already taken the trap off.
        --fs_->traps;
        emit(OP_POPTRAP, 1);
        SQInteger jmp = emit(OP_JMP, -1);
        patch(trap, pc());
        optional_semicolon();
        if (lex_.token != TK_CATCH) error(TXT_EXPECTED_CATCH);
        lex_.lex();
        expect('(');
        size_t keep = fs_->locals.size();
        SQInteger slot = add_local(*fs_, SQString::make(expect_id()));
        // The first instruction of the catch path stores the error that handle_error left on the
        // stack.
        emit(OP_SETLOCAL, slot);
        emit(OP_POP);
        expect(')');
        scoped_statement();
        close_scope(keep);
        patch(jmp, pc());
    }
    ObjPtr scalar_constant() {
        bool negative = false;
        if (lex_.token == '-') {
            negative = true;
            lex_.lex();
        }
        ObjPtr v;
        switch (lex_.token) {
            case TK_INTEGER:
                // Negated as unsigned, where wrapping is defined; negating the lowest signed
                // integer directly would overflow.
                v = ObjPtr::integer(
                    negative ? static_cast<SQInteger>(0u - static_cast<uint32_t>(lex_.ival))
                             : lex_.ival);
                break;
            case TK_FLOAT:
                v = ObjPtr::real(negative ? -lex_.fval : lex_.fval);
                break;
            case TK_STRING_LITERAL:
                if (negative) error(TXT_SCALAR_EXPECTED);
                v = SQString::make(lex_.str);
                break;
            default:
                error(TXT_SCALAR_EXPECTED);
        }
        lex_.lex();
        return v;
    }
    // The table belongs to the shared state, not to this compile, so constants and enums also
    // apply to chunks compiled later with the same shared state.
    SQTable* const_table() { return obj_of<SQTable>(vm_->shared()->consts); }
    void const_statement() {
        lex_.lex();
        std::string name = expect_id();
        expect('=');
        ObjPtr v = scalar_constant();
        // Takes effect while compiling and emits nothing. A constant declared in a branch that
        // does not run is therefore defined all the same, and it applies to the source text after
        // it.
        const_table()->newslot(SQString::make(name), v);
    }
    void enum_statement() {
        lex_.lex();
        std::string name = expect_id();
        ObjPtr table = SQTable::make(vm_->shared());
        expect('{');
        SQInteger implicit = 0;
        while (lex_.token != '}') {
            std::string key = expect_id();
            ObjPtr v;
            if (lex_.token == '=') {
                lex_.lex();
                v = scalar_constant();
            } else {
                v = ObjPtr::integer(implicit);
                // Counts just the keys without a value of their own: { a, b = 7, c } gives a 0, b
                // 7 and c 1.
                implicit = static_cast<SQInteger>(static_cast<uint32_t>(implicit) + 1u);
            }
            obj_of<SQTable>(table)->newslot(SQString::make(key), v);
            if (lex_.token == ',') lex_.lex();
        }
        lex_.lex();
        // The enum is stored as one constant that holds a table, so a use of its name loads that
        // table and the member is read from it by an ordinary get.
        const_table()->newslot(SQString::make(name), table);
    }
    void function_statement() {
        lex_.lex();
        std::string name = expect_id();
        ExpState e;
        // Target and key go on the stack before the closure, the order NEWSLOT is given
        // everywhere. 'function a::b()' compiles to this, "a", get, "b", closure, new slot.
        emit(OP_THIS);
        emit(OP_LOADK, string_literal(name));
        while (lex_.token == TK_DOUBLE_COLON) {
            lex_.lex();
            emit(OP_GET);
            name = expect_id();
            emit(OP_LOADK, string_literal(name));
        }
        expect('(');
        function_body(SQString::make(name), false);
        emit(OP_NEWSLOT);
        emit(OP_POP);
    }
    void class_statement() {
        lex_.lex();
        // target: a dereference chain whose last key receives the class
        if (lex_.token == TK_DOUBLE_COLON) {
            lex_.lex();
            emit(OP_ROOT);
            emit(OP_LOADK, string_literal(expect_id()));
        } else {
            std::string first = expect_id();
            if (lex_.token == '.') {
                // With a '.' after it, the first name is read like any other and may be a local or
                // a constant. Without one it is the key of a new slot in 'this'.
                ExpState e = identifier(first);
                discharge(e);
                lex_.lex();
                emit(OP_LOADK, string_literal(expect_id()));
            } else {
                emit(OP_THIS);
                emit(OP_LOADK, string_literal(first));
            }
        }
        while (lex_.token == '.') {
            lex_.lex();
            // The key loaded last proves to be a step on the way: the get makes it the container
            // for the next key. In 'class A.B.C', B is read from A and C receives the class.
            emit(OP_GET);
            emit(OP_LOADK, string_literal(expect_id()));
        }
        class_expression();
        emit(OP_NEWSLOT);
        emit(OP_POP);
    }
    void class_expression() {
        // Bit 1 says that a base class was pushed, bit 2 that an attribute table was. The base
        // goes first, and OP_CLASS comes after both.
        SQInteger flags = 0;
        if (lex_.token == TK_EXTENDS) {
            lex_.lex();
            expression_value();
            flags |= 1;
        }
        if (lex_.token == TK_ATTR_OPEN) {
            lex_.lex();
            table_body(TK_ATTR_CLOSE, emit(OP_NEWTABLE));
            flags |= 2;
        }
        expect('{');
        emit(OP_CLASS, flags);
        while (lex_.token != '}') {
            if (lex_.token == TK_EOF) error(TXT_EXPECTED_CLOSE_BRACE);
            SQInteger mflags = 0;
            if (lex_.token == TK_ATTR_OPEN) {
                lex_.lex();
                // attributes follow the key and value on the stack; compile them into a
                // temporary local so that they can be pushed after
                SQInteger tmp = hidden_local();
                table_body(TK_ATTR_CLOSE, emit(OP_NEWTABLE));
                emit(OP_SETLOCAL, tmp);
                emit(OP_POP);
                mflags |= 2;
                member(mflags, tmp);
                // Frees the temporary slot at once, so the attributes of the next member use the
                // same one.
                close_scope(fs_->locals.size() - 1);
            } else {
                member(mflags, -1);
            }
            if (lex_.token == ';') lex_.lex();
        }
        lex_.lex();
    }
    // Pushes key, value and, if attr_slot is not negative, the attribute table in that order. In
    // mflags, bit 1 means static and bit 2 means attributes follow.
    void member(SQInteger mflags, SQInteger attr_slot) {
        if (lex_.token == TK_STATIC) {
            lex_.lex();
            mflags |= 1;
        }
        if (lex_.token == TK_CONSTRUCTOR) {
            lex_.lex();
            emit(OP_LOADK, string_literal("constructor"));
            expect('(');
            function_body(SQString::make("constructor"), false);
        } else {
            slot_key_and_value();
        }
        if (attr_slot >= 0) emit(OP_GETLOCAL, attr_slot);
        emit(OP_NEWMEMBER, mflags);
    }
    // One `function name(...) {...}`, `[key] = value` or `name = value` slot of a table or
    // class body: pushes the key, then the value.
    void slot_key_and_value() {
        if (lex_.token == TK_FUNCTION) {
            lex_.lex();
            std::string name = expect_id();
            emit(OP_LOADK, string_literal(name));
            expect('(');
            function_body(SQString::make(name), false);
        } else if (lex_.token == '[') {
            lex_.lex();
            // A key in brackets may be any expression and is computed when the table or class is
            // made.
            comma_expression_value(false);
            expect(']');
            expect('=');
            expression_value();
        } else {
            std::string name = expect_id();
            emit(OP_LOADK, string_literal(name));
            expect('=');
            expression_value();
        }
    }
    // Table constructor slots; the table is already on the stack, made by the instruction at
    // `newtable`, which learns the number of slots: the table is made that large.
    void table_body(int terminator, SQInteger newtable) {
        SQInteger slots = 0;
        while (lex_.token != terminator) {
            if (lex_.token == TK_EOF) error(TXT_EXPECTED_CLOSE_BRACE);
            slot_key_and_value();
            emit(OP_NEWSLOTKEEP);
            // Rewritten after each slot, so the count is right when the loop ends. A function in a
            // slot value switches to its own code and back before this line, so the position still
            // refers to the same code.
            fs_->fp->code[static_cast<size_t>(newtable)].a = ++slots;
            if (lex_.token == ',')
                lex_.lex();
            else if (terminator == '}' && lex_.token == ';')
                lex_.lex();
        }
        lex_.lex();
    }

    // Parses parameters, free variables and body after '('; leaves the closure on the stack.
    void function_body(ObjPtr name, bool) {
        DepthGuard guard(*this);
        auto fs = std::make_unique<FuncState>();
        // fs_ moves between the new function and this one while the parameters are read, so the
        // enclosing function is remembered here.
        FuncState* outer = fs_;
        open_function(*fs, name);
        // Parameter i gets slot i, starting with 'this' at 0. push_closure_frame leaves the
        // arguments at base + i and relies on this order.
        add_local(*fs, SQString::make("this"));
        fs->fp->params.push_back(SQString::make("this"));
        // parameters
        std::vector<std::pair<SQInteger, SQInteger>> default_ranges;  // not used at run time
        struct PendingDefault {
            Lexer* unused;
        };
        std::vector<ObjPtr> pnames;
        // Default values are expressions of the enclosing function: compile them
        // there, after the free variables, by buffering their positions in order.
        std::vector<std::vector<Instruction>> default_code;
        std::vector<std::vector<LineInfo>> default_lines;
        while (lex_.token != ')') {
            if (lex_.token == TK_VARPARAMS) {
                // The mark for variable arguments has to be the last thing in the list.
                fs->fp->varargs = true;
                lex_.lex();
                if (lex_.token != ')') error(TXT_EXPECTED_CLOSE_PAREN);
                break;
            }
            std::string pname = expect_id();
            fs->fp->params.push_back(SQString::make(pname));
            add_local(*fs, SQString::make(pname));
            if (lex_.token == '=') {
                lex_.lex();
                // compile the default in the outer function into a side buffer
                fs_ = outer;
                // The code and line entries of the enclosing function are set aside, so the
                // default is compiled into empty vectors with positions counted from 0. Literals
                // and nested functions still go into its shared tables, so their indices need no
                // change later.
                auto saved_code = std::move(outer->fp->code);
                auto saved_lines = std::move(outer->fp->lines);
                outer->fp->code.clear();
                outer->fp->lines.clear();
                SQInteger saved_last = last_line_;
                last_line_ = -1;
                expression_value();
                default_code.push_back(std::move(outer->fp->code));
                default_lines.push_back(std::move(outer->fp->lines));
                // Puts the enclosing function's code back before the next parameter is read.
                outer->fp->code = std::move(saved_code);
                outer->fp->lines = std::move(saved_lines);
                last_line_ = saved_last;
                fs_ = fs.get();
                ++fs->fp->ndefaults;
            } else if (fs->fp->ndefaults > 0) {
                // After the first default, each later parameter needs one too, because
                // push_closure_frame fills missing arguments from the end of the list.
                error(TXT_EXPECTED_EQUALS);
            }
            if (lex_.token == ',')
                lex_.lex();
            else if (lex_.token != ')')
                error(TXT_EXPECTED_CLOSE_PAREN);
        }
        lex_.lex();
        std::vector<std::string> free_names;
        if (lex_.token == ':') {
            lex_.lex();
            expect('(');
            while (lex_.token != ')') {
                std::string fname = expect_id();
                free_names.push_back(fname);
                // Names are kept in the order written. Within the body, find_free turns a name
                // into its index in this list.
                fs->fp->freevars.push_back(SQString::make(fname));
                if (lex_.token == ',')
                    lex_.lex();
                else if (lex_.token != ')')
                    error(TXT_EXPECTED_CLOSE_PAREN);
            }
            lex_.lex();
        }
        // body
        fs_ = fs.get();
        last_line_ = -1;
        // The body is one statement, usually a block, and a single statement without braces is
        // accepted too.
        statement();
        emit(OP_RETURNNULL);
        close_function(*fs);  // restores fs_ to outer
        // In the enclosing function: free variable values, then defaults, then the closure.
        for (auto& fname : free_names) {
            // Looked up in the enclosing function and read when the closure is made, so the
            // closure holds copies of the values.
            ExpState e = identifier(fname);
            discharge(e);
        }
        for (size_t i = 0; i < default_code.size(); ++i) {
            // Jump targets in the buffered code count from 0 and are moved by the position it
            // lands on. For a default of x ? 1 : 2 the jumps point to 4 and 5; placed at 20 they
            // become 24 and 25. An instruction that gains a jump target has to be added to the
            // tests below.
            SQInteger offset = pc();
            for (auto ins : default_code[i]) {
                if (ins.op == OP_JMP || ins.op == OP_JZ || ins.op == OP_AND || ins.op == OP_OR ||
                    ins.op == OP_PUSHTRAP)
                    ins.a += offset;
                if (ins.op == OP_FOREACH || ins.op == OP_FOREACHGEN) ins.b += offset;
                fs_->fp->code.push_back(ins);
            }
            for (auto li : default_lines[i]) fs_->fp->lines.push_back({li.pc + offset, li.line});
            // The copied entries may end on another line than the one emit remembers, so the next
            // instruction is made to write its own.
            last_line_ = -1;
        }
        auto& funcs = fs_->fp->functions;
        // The list takes its own reference, which keeps the prototype after fs is destroyed at the
        // end of this method.
        funcs.push_back(fs->proto_holder);
        emit(OP_CLOSURE, static_cast<SQInteger>(funcs.size() - 1));
    }

    // --- expressions
    bool tail_pending_ = false;

    void comma_expression_value(bool allow_tail) {
        expression_value(allow_tail);
        while (lex_.token == ',') {
            lex_.lex();
            // Of values separated by commas, the last one stays; the one before is dropped as soon
            // as the next comma is seen.
            emit(OP_POP);
            tail_pending_ = false;
            expression_value(allow_tail);
        }
    }
    // Leaves exactly one value on the stack, whatever the expression was.
    void expression_value(bool allow_tail = false) {
        ExpState e = expression(allow_tail);
        discharge(e);
    }

    // Emits the read for a place and marks it as a value, so a second call emits nothing. It has
    // to run before other operands are pushed, since GET takes the container and the key from the
    // top of the stack.
    void discharge(ExpState& e) {
        switch (e.kind) {
            case ExpKind::value:
                break;
            case ExpKind::local:
                emit(OP_GETLOCAL, e.index);
                break;
            case ExpKind::freevar:
                emit(OP_GETFREE, e.index);
                break;
            case ExpKind::object:
                emit(OP_GET);
                break;
            case ExpKind::name:
                emit(OP_GETNAME, e.index);
                break;
            case ExpKind::vargv:
                emit(OP_VARGV);
                break;
            case ExpKind::base_name:
                break;
        }
        e.kind = ExpKind::value;
    }

    ExpState expression(bool allow_tail = false) {
        DepthGuard guard(*this);
        // The left side comes back unread, so an assignment after it can still write to the place.
        ExpState e = logical_or(allow_tail);
        switch (lex_.token) {
            case '=':
            case TK_NEWSLOT:
            case TK_PLUSEQ:
            case TK_MINUSEQ:
            case TK_MULEQ:
            case TK_DIVEQ:
            case TK_MODEQ: {
                int op = lex_.token;
                tail_pending_ = false;
                // Rejects results that have no place to store to, such as a call, a constant or a
                // vargv element.
                if (e.kind == ExpKind::value || e.kind == ExpKind::vargv) error(TXT_CANT_ASSIGN);
                lex_.lex();
                if (e.kind == ExpKind::freevar && (op == '=' || op == TK_NEWSLOT)) {
                    // declared outers are copies taken when the closure was made (a
                    // compound assignment computes its value and leaves the copy as it is)
                    expression_value();
                    // Raised after the right side, so a mistake in that part is reported first and
                    // the position given is the one behind it.
                    error(TXT_FREE_VARIABLE_ASSIGNED);
                }
                if (op == TK_NEWSLOT) {
                    if (e.kind == ExpKind::name) {
                        // a bare name receives the slot in 'this'
                        emit(OP_THIS);
                        // Nothing has been emitted for a bare name so far, so 'this' and the key
                        // can still go below the value.
                        emit(OP_LOADK, e.index);
                        expression_value();
                        emit(OP_NEWSLOT);
                    } else if (e.kind == ExpKind::object) {
                        expression_value();
                        emit(OP_NEWSLOT);
                    } else {
                        expression_value();
                        error(TXT_CANT_CREATE_LOCAL);
                    }
                } else if (op == '=') {
                    store(e, [&] { expression_value(); });
                } else {
                    OpCode arith = op == TK_PLUSEQ    ? OP_ADD
                                   : op == TK_MINUSEQ ? OP_SUB
                                   : op == TK_MULEQ   ? OP_MUL
                                   : op == TK_DIVEQ   ? OP_DIV
                                                      : OP_MOD;
                    compound(e, arith);
                }
                e.kind = ExpKind::value;
                return e;
            }
            case '?': {
                discharge(e);
                tail_pending_ = false;
                lex_.lex();
                SQInteger jz = emit(OP_JZ, -1);
                // Both arms are full expressions, so a ? b : c ? d : e groups to the right. Just
                // one arm runs, so one value is left in either case.
                expression_value();
                expect(':');
                SQInteger jmp = emit(OP_JMP, -1);
                patch(jz, pc());
                expression_value();
                patch(jmp, pc());
                return ExpState{};
            }
            default:
                return e;
        }
    }

    // Compiles the value between the place and the store. The store instructions leave the
    // assigned value on the stack, which makes a = b = 1 work and is why statements pop
    // afterwards.
    template <class F>
    void store(ExpState& e, F value) {
        switch (e.kind) {
            case ExpKind::local:
                value();
                emit(OP_SETLOCAL, e.index);
                break;
            case ExpKind::object:
                value();
                emit(OP_SET);
                break;
            case ExpKind::name:
                value();
                emit(OP_SETNAME, e.index);
                break;
            default:
                error(TXT_CANT_ASSIGN);
        }
    }
    void compound(ExpState& e, OpCode arith) {
        switch (e.kind) {
            case ExpKind::local:
                emit(OP_GETLOCAL, e.index);
                expression_value();
                emit(arith);
                emit(OP_SETLOCAL, e.index);
                break;
            case ExpKind::freevar:
                emit(OP_GETFREE, e.index);
                expression_value();
                emit(arith);
                break;
            case ExpKind::object:
                // The copies of container and key are used up by GET, the originals remain for
                // SET. For a.b += 2 the code is a, "b", dup2, get, 2, add, set, and a is evaluated
                // once.
                emit(OP_DUP2);
                emit(OP_GET);
                expression_value();
                emit(arith);
                emit(OP_SET);
                break;
            case ExpKind::name:
                emit(OP_GETNAME, e.index);
                expression_value();
                emit(arith);
                emit(OP_SETNAME, e.index);
                break;
            default:
                error(TXT_CANT_ASSIGN);
        }
    }
    // Leaves the new value for the prefix form and the old one for the postfix form.
    void increment(ExpState& e, SQInteger delta, bool postfix) {
        switch (e.kind) {
            case ExpKind::local:
                emit(OP_GETLOCAL, e.index);
                // Keeps the old value under the one being changed. With x at 5, x++ has 5 and 6 on
                // the stack at the store, and the final pop leaves 5.
                if (postfix) emit(OP_DUP, 0);
                emit(OP_LOADINT, delta);
                emit(OP_ADD);
                emit(OP_SETLOCAL, e.index);
                if (postfix) emit(OP_POP);
                break;
            case ExpKind::freevar:
                // The closure's copy is not written: with the copy at 5, ++x gives 6 and x++ gives
                // 5, and the next read gives 5 again.
                emit(OP_GETFREE, e.index);
                if (!postfix) {
                    emit(OP_LOADINT, delta);
                    emit(OP_ADD);
                }
                break;
            case ExpKind::object:
                // One instruction reads and writes the member, using the container and key already
                // on the stack.
                emit(postfix ? OP_PINC : OP_INC, delta);
                break;
            case ExpKind::name:
                emit(OP_GETNAME, e.index);
                if (postfix) emit(OP_DUP, 0);
                emit(OP_LOADINT, delta);
                emit(OP_ADD);
                emit(OP_SETNAME, e.index);
                if (postfix) emit(OP_POP);
                break;
            default:
                error(TXT_CANT_INCREMENT);
        }
        e.kind = ExpKind::value;
    }

    ExpState logical_or(bool allow_tail) {
        ExpState e = logical_and(allow_tail);
        while (lex_.token == TK_OR) {
            discharge(e);
            tail_pending_ = false;
            lex_.lex();
            // Jumps over the right operand and keeps the left value when that decides the result,
            // so one value remains on either path.
            SQInteger j = emit(OP_OR, -1);
            ExpState r = logical_or(false);
            discharge(r);
            patch(j, pc());
        }
        return e;
    }
    ExpState logical_and(bool allow_tail) {
        ExpState e = bit_or(allow_tail);
        for (;;) {
            if (lex_.token == TK_AND) {
                discharge(e);
                tail_pending_ = false;
                lex_.lex();
                SQInteger j = emit(OP_AND, -1);
                ExpState r = logical_and(false);
                discharge(r);
                patch(j, pc());
            } else if (lex_.token == TK_IN) {
                // 'in' sits on the same level as && but takes bit_or operands. Thus a && b in c
                // means a && (b in c), while a in b && c means (a in b) && c.
                discharge(e);
                tail_pending_ = false;
                lex_.lex();
                ExpState r = bit_or(false);
                discharge(r);
                emit(OP_IN);
            } else {
                return e;
            }
        }
    }
    // Parses one precedence level, where next is the tighter level. The right operand is read by
    // next alone and the loop then goes on, so a - b - c becomes (a - b) - c. OP_COUNT stands for
    // no matching operator.
    template <class Next>
    ExpState binary_level(Next next, std::initializer_list<std::pair<int, OpCode>> ops,
                          bool allow_tail) {
        ExpState e = (this->*next)(allow_tail);
        for (;;) {
            OpCode found = OP_COUNT;
            for (auto& p : ops)
                if (lex_.token == p.first) found = p.second;
            if (found == OP_COUNT) return e;
            // The left operand is read before the right one is compiled, which keeps evaluation
            // from left to right and puts the operands in the order the instruction takes them.
            discharge(e);
            tail_pending_ = false;
            lex_.lex();
            ExpState r = (this->*next)(false);
            discharge(r);
            emit(found);
        }
    }
    // The levels form a chain from loosest to tightest binding, each naming the next. A new
    // operator level has to be linked in between two of them.
    ExpState bit_or(bool t) { return binary_level(&Compiler::bit_xor, {{'|', OP_BOR}}, t); }
    ExpState bit_xor(bool t) { return binary_level(&Compiler::bit_and, {{'^', OP_BXOR}}, t); }
    ExpState bit_and(bool t) { return binary_level(&Compiler::equality, {{'&', OP_BAND}}, t); }
    ExpState equality(bool t) {
        return binary_level(&Compiler::relational, {{TK_EQ, OP_EQ}, {TK_NE, OP_NE}}, t);
    }
    ExpState relational(bool t) {
        return binary_level(&Compiler::shift,
                            {{'<', OP_LT},
                             {TK_LE, OP_LE},
                             {'>', OP_GT},
                             {TK_GE, OP_GE},
                             {TK_INSTANCEOF, OP_INSTANCEOF}},
                            t);
    }
    ExpState shift(bool t) {
        return binary_level(&Compiler::additive,
                            {{TK_SHIFTL, OP_SHL}, {TK_SHIFTR, OP_SHR}, {TK_USHIFTR, OP_USHR}}, t);
    }
    ExpState additive(bool t) {
        return binary_level(&Compiler::multiplicative, {{'+', OP_ADD}, {'-', OP_SUB}}, t);
    }
    ExpState multiplicative(bool t) {
        return binary_level(&Compiler::unary, {{'*', OP_MUL}, {'/', OP_DIV}, {'%', OP_MOD}}, t);
    }

    ExpState unary(bool allow_tail) {
        // Counted here as well as in expression, because a row of operators such as !!!!x recurses
        // through this method alone.
        DepthGuard guard(*this);
        OpCode op = OP_COUNT;
        switch (lex_.token) {
            case '-':
                op = OP_NEG;
                break;
            case '~':
                op = OP_BNOT;
                break;
            case '!':
                op = OP_NOT;
                break;
            case TK_TYPEOF:
                op = OP_TYPEOF;
                break;
            case TK_RESUME:
                op = OP_RESUME;
                break;
            case TK_CLONE:
                op = OP_CLONE;
                break;
            case TK_PLUSPLUS:
            case TK_MINUSMINUS: {
                SQInteger delta = lex_.token == TK_PLUSPLUS ? 1 : -1;
                lex_.lex();
                // The operand includes its suffixes, so ++a.b changes the member b.
                ExpState e = prefixed(false);
                increment(e, delta, false);
                return e;
            }
            case TK_DELETE: {
                lex_.lex();
                ExpState e = prefixed(false);
                // The container and key already on the stack are what DELETE works on. A bare name
                // is deleted from 'this'; a local or a value is an error.
                if (e.kind == ExpKind::object) {
                    emit(OP_DELETE);
                } else if (e.kind == ExpKind::name) {
                    emit(OP_THIS);
                    emit(OP_LOADK, e.index);
                    emit(OP_DELETE);
                } else {
                    error(TXT_CANT_DELETE);
                }
                return ExpState{};
            }
            default:
                return prefixed(allow_tail);
        }
        lex_.lex();
        ExpState e = unary(false);
        discharge(e);
        emit(op);
        return ExpState{};
    }

    // The order decides what hides what: local, then declared free variable, then constant, then a
    // name looked up at run time. A local of an enclosing function is not found here unless it was
    // listed after the parameters; it is compiled as a plain name.
    ExpState identifier(const std::string& name) {
        ExpState e;
        SQInteger slot = find_local(name);
        if (slot >= 0) {
            e.kind = ExpKind::local;
            e.index = slot;
            return e;
        }
        SQInteger fv = find_free(name);
        if (fv >= 0) {
            e.kind = ExpKind::freevar;
            e.index = fv;
            return e;
        }
        const ObjPtr* c = const_table()->get(SQString::make(name));
        if (c) {
            // The constant's present value is built into the code. The result is a plain value, so
            // assigning to a constant fails to compile.
            emit(OP_LOADK, literal(*c));
            return e;
        }
        e.kind = ExpKind::name;
        e.index = string_literal(name);
        return e;
    }

    ExpState prefixed(bool allow_tail) {
        ExpState e = primary();
        for (;;) {
            switch (lex_.token) {
                case '.': {
                    lex_.lex();
                    // Reads the step before, so that it can serve as container. For a.b.c the
                    // member b is fetched here and c remains an unread place, open to assignment,
                    // a call or delete.
                    discharge(e);
                    if (lex_.token == TK_PARENT) {
                        lex_.lex();
                        emit(OP_GETPARENT);
                        e.kind = ExpKind::value;
                        break;
                    }
                    std::string key = lex_.token == TK_CONSTRUCTOR
                                          ? (lex_.lex(), std::string("constructor"))
                                          : expect_id();
                    emit(OP_LOADK, string_literal(key));
                    e.kind = ExpKind::object;
                    break;
                }
                case '[':
                    if (lex_.token_line > lex_.prev_line)
                        return e;  // a new line starts a new statement
                    lex_.lex();
                    discharge(e);
                    comma_expression_value(false);
                    expect(']');
                    e.kind = ExpKind::object;
                    break;
                case TK_PLUSPLUS:
                case TK_MINUSMINUS: {
                    if (lex_.token_line > lex_.prev_line) return e;
                    SQInteger delta = lex_.token == TK_PLUSPLUS ? 1 : -1;
                    lex_.lex();
                    increment(e, delta, true);
                    // Nothing further may be attached to a postfix increment, so the loop ends
                    // here.
                    return e;
                }
                case '(': {
                    lex_.lex();
                    // Each branch leaves the function and then its 'this' on the stack. A member
                    // call passes the container, a bare name goes through GETNAMEMETHOD, and any
                    // other value is called with the caller's own 'this'.
                    switch (e.kind) {
                        case ExpKind::object:
                            emit(OP_GETMETHOD);
                            break;
                        case ExpKind::name:
                            emit(OP_GETNAMEMETHOD, e.index);
                            break;
                        default:
                            discharge(e);
                            emit(OP_THIS);
                            break;
                    }
                    // 'this' counts as an argument, so f(a, b) is emitted with 3, the same
                    // counting push_closure_frame uses.
                    SQInteger nargs = 1;
                    while (lex_.token != ')') {
                        expression_value();
                        ++nargs;
                        if (lex_.token == ',') {
                            lex_.lex();
                            if (lex_.token == ')') error(TXT_EXPRESSION_EXPECTED_PAREN);
                        } else if (lex_.token != ')') {
                            error(TXT_EXPECTED_CLOSE_PAREN);
                        }
                    }
                    lex_.lex();
                    // Within a try block the frame has to stay, because its trap must be able to
                    // catch what the callee throws.
                    bool tail = allow_tail && fs_->traps == 0 && is_return_end();
                    emit(tail ? OP_TAILCALL : OP_CALL, nargs);
                    tail_pending_ = tail;
                    e.kind = ExpKind::value;
                    break;
                }
                default:
                    return e;
            }
        }
    }
    // A call is in tail position when the return statement ends right after it.
    bool is_return_end() const {
        if (lex_.token == ';' || lex_.token == '}' || lex_.token == TK_EOF) return true;
        // Something other than an end mark follows on the same line, so the result of the call is
        // still used.
        if (lex_.token_line == lex_.prev_line) return false;
        // on a new line, an operator still continues the returned expression
        switch (lex_.token) {
            case '+':
            case '-':
            case '*':
            case '/':
            case '%':
            case '<':
            case '>':
            case '&':
            case '|':
            case '^':
            case '?':
            case '.':
            case '=':
            case ',':
            case TK_LE:
            case TK_GE:
            case TK_EQ:
            case TK_NE:
            case TK_AND:
            case TK_OR:
            case TK_SHIFTL:
            case TK_SHIFTR:
            case TK_USHIFTR:
            case TK_IN:
            case TK_INSTANCEOF:
            case TK_NEWSLOT:
            case TK_PLUSEQ:
            case TK_MINUSEQ:
            case TK_MULEQ:
            case TK_DIVEQ:
            case TK_MODEQ:
                return false;
            default:
                // Any other token on a new line begins the next statement, so the call is the last
                // thing the return does.
                return true;
        }
    }

    ExpState primary() {
        DepthGuard guard(*this);
        ExpState e;
        switch (lex_.token) {
            case TK_STRING_LITERAL:
                // Emitted before the lexer moves on, since the text belongs to the current token.
                emit(OP_LOADK, string_literal(lex_.str));
                lex_.lex();
                return e;
            case TK_INTEGER:
                // An integer travels in the instruction itself; floats and strings go through the
                // literal table.
                emit(OP_LOADINT, lex_.ival);
                lex_.lex();
                return e;
            case TK_FLOAT:
                emit(OP_LOADK, literal(ObjPtr::real(lex_.fval)));
                lex_.lex();
                return e;
            case TK_NULL:
                emit(OP_LOADNULL);
                lex_.lex();
                return e;
            case TK_TRUE:
                emit(OP_LOADTRUE);
                lex_.lex();
                return e;
            case TK_FALSE:
                emit(OP_LOADFALSE);
                lex_.lex();
                return e;
            case TK_THIS:
                // local 0: it can be assigned like any local
                e.kind = ExpKind::local;
                e.index = 0;
                lex_.lex();
                return e;
            case TK_VARGC:
                emit(OP_VARGC);
                lex_.lex();
                return e;
            case TK_VARGV:
                lex_.lex();
                if (lex_.token != '[') error(TXT_EXPECTED_OPEN_BRACKET);
                lex_.lex();
                comma_expression_value(false);
                expect(']');
                // The element is not read yet. Its own kind lets an assignment or an increment be
                // refused, while other uses read it through discharge.
                e.kind = ExpKind::vargv;
                return e;
            case TK_IDENTIFIER: {
                std::string name = lex_.str;
                lex_.lex();
                return identifier(name);
            }
            case TK_CONSTRUCTOR:
                lex_.lex();
                return identifier("constructor");
            case TK_DOUBLE_COLON: {
                lex_.lex();
                emit(OP_ROOT);
                std::string name = expect_id();
                emit(OP_LOADK, string_literal(name));
                // Left as a place, so a global written this way can be assigned, created, deleted
                // or called as a member of the root table.
                e.kind = ExpKind::object;
                return e;
            }
            case '(': {
                lex_.lex();
                comma_expression_value(false);
                expect(')');
                // Parentheses give a plain value: (a) = 1 is refused, and (a.b)() is called with
                // the caller's 'this' instead of a.
                return e;
            }
            case '[': {
                lex_.lex();
                SQInteger n = 0;
                while (lex_.token != ']') {
                    if (lex_.token == TK_EOF) error(TXT_EXPECTED_CLOSE_BRACKET);
                    // The elements stay on the stack until NEWARRAY, which gets their number.
                    expression_value();
                    ++n;
                    if (lex_.token == ',') lex_.lex();  // as in tables, the comma may be left out
                }
                lex_.lex();
                emit(OP_NEWARRAY, n);
                return e;
            }
            case '{':
                lex_.lex();
                // The argument is evaluated before the call, so NEWTABLE is emitted ahead of the
                // slots and its position is known to table_body.
                table_body('}', emit(OP_NEWTABLE));
                return e;
            case TK_FUNCTION:
                lex_.lex();
                expect('(');
                function_body(ObjPtr(), false);
                return e;
            case TK_CLASS:
                lex_.lex();
                class_expression();
                return e;
            case TK_DELEGATE: {
                lex_.lex();
                expression_value();
                expect(':');
                expression_value();
                emit(OP_DELEGATE);
                return e;
            }
            case '-':
            case '~':
            case '!':
            case TK_TYPEOF:
            case TK_RESUME:
            case TK_CLONE:
            case TK_PLUSPLUS:
            case TK_MINUSMINUS:
            case TK_DELETE: {
                // Reached when the operand of ++, -- or delete itself begins with an operator,
                // since unary handles these tokens before it calls prefixed. The result is a plain
                // value.
                ExpState u = unary(false);
                discharge(u);
                return e;
            }
            default:
                error(TXT_EXPRESSION_EXPECTED);
        }
    }
};

}  // namespace

// Returns false with the text and position for a CompileError; other exceptions pass through.
// proto is assigned on success alone, but constants and enums declared before an error remain in
// the shared table.
bool compile_chunk(SQVM* v, SQLEXREADFUNC read, SQUserPointer up, const char* sourcename,
                   ObjPtr& proto, std::string& desc, SQInteger& line, SQInteger& column) {
    std::unique_ptr<Compiler> c;
    try {
        c = std::make_unique<Compiler>(v, read, up, sourcename);
        proto = c->compile();
        return true;
    } catch (CompileError& e) {
        desc = e.desc;
        line = c ? c->line() : 1;
        column = c ? c->column() : 0;
        return false;
    }
}

}  // namespace sq
