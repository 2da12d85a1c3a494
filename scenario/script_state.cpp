/*
 * Interprets compiled scenario words one instruction at a time. Run decodes a word, keeps looping
 * through arithmetic and skips, and hands control back after a command call, a variable access or
 * a control transfer. Commands receive this object as their Instance, so their hooks can move pc_
 * through Goto or use register 0 while Run is still on the stack. SaveState and LoadState carry
 * the position and return stack, and a loaded address must be an instruction start of the present
 * code.
 */
#include "scenario/script_state.h"

#include <climits>
#include <vector>

#include "base/error.h"
#include "scenario/save_io.h"
#include "scenario/script.h"

using namespace script_op;

ScriptState::ScriptState(Script& host, ScriptCode& code) : host_(host), code_(code) {}

// Values below 128 name a register and the rest index the constants, so 5 reads register 5 and 130
// reads constants[2]. An index past the constant table gives 0.
int32_t ScriptState::operand(uint32_t value) const {
    if (value < 128) return registers_[value];
    uint32_t k = value - 128;
    return k < code_.constants.size() ? code_.constants[k] : 0;
}

void ScriptState::fail_command_overrun() const { throw_error("コマンド・オーバーラン"); }

bool ScriptState::Run() {
    const std::vector<uint32_t>& words = code_.code;
    const uint64_t size = words.size();
    for (;;) {
        // Jump and Gosub store their target unchecked; one at or past the end is caught here, on
        // the next pass, and ends the run.
        if (pc_ >= size) return false;
        // Kept apart from pc_, which moves on while operands are read, so a save made inside a
        // command can still name that command's first word.
        running_pc_ = pc_;
        const uint32_t word = words[pc_++];
        const uint32_t op = script_word_op(word);
        const uint32_t a = script_word_a(word);
        const uint32_t b_field = script_word_b(word);
        const uint32_t c_field = script_word_c(word);
        const uint32_t imm = script_word_imm(word);
        int32_t& target = registers_[a];

        switch (op) {
            case COM: {
                // The header word is already consumed. One hash and two words per number and per
                // string must remain: one of each needs five words.
                if (uint64_t(pc_) + 2 * uint64_t(b_field) + 2 * uint64_t(c_field) + 1 > size)
                    fail_command_overrun();
                const uint32_t hash = words[pc_++];
                ScriptCommand::Param param;
                for (uint32_t i = 0; i < b_field; ++i) {
                    uint32_t key = words[pc_++];
                    param.values[key].number = int32_t(words[pc_++]);
                }
                for (uint32_t i = 0; i < c_field; ++i) {
                    uint32_t key = words[pc_++];
                    uint32_t index = words[pc_++];
                    // A save can point pc into data words, which then decode as a call header.
                    if (index >= code_.strings.size()) fail_command_overrun();
                    param.values[key].text = code_.strings[index];
                }
                // pc_ already stands past the whole call, so a Goto made by the command is not
                // overwritten afterwards.
                ScriptCommand* command = ScriptCommand::Find(hash);
                command->Execute(*this, param);
                return true;
            }
            case CODE: {
                // The byte count is rounded up to whole words: 5 bytes occupy 2.
                const uint32_t data_words = (imm + 3) / 4;
                if (uint64_t(pc_) + data_words + 1 > size) throw_error("コード・オーバーラン");
                const uint32_t hash = words[pc_++];
                ScriptCommand::Param param;
                uint8_t bytes[4];
                for (uint32_t left = imm; left > 0;) {
                    uint32_t w = words[pc_++];
                    uint32_t n = left < 4 ? left : 4;
                    // Bytes are packed lowest first, and the last word may be only partly used.
                    for (uint32_t i = 0; i < n; ++i) bytes[i] = uint8_t(w >> (8 * i));
                    param.write(bytes, n);
                    left -= n;
                }
                ScriptCommand* command = ScriptCommand::Find(hash);
                // Rewinds what was just written, so that the command reads from the first byte.
                param.seek(0);
                command->Execute(*this, param);
                return true;
            }
            case LOAD:
                target = host_.GetVar(imm);
                return true;
            case SAVE:
                host_.SetVar(imm, target);
                return true;
            case JP:
                Jump(imm);
                return true;
            case JPZ:
                if (target == 0) Jump(imm);
                return true;
            case JPNZ:
                if (target != 0) Jump(imm);
                return true;
            case CO:
                Gosub(imm);
                return true;
            case COZ:
                if (target == 0) Gosub(imm);
                return true;
            case CONZ:
                if (target != 0) Gosub(imm);
                return true;
            case RET:
                Return();
                return true;
            case 31:
                return true;
            default:
                break;
        }

        // The remaining operations compute or skip without yielding.
        const int32_t b = operand(b_field);
        // Decoded for every remaining operation, though the skips use c_field itself as a
        // distance.
        const int32_t c = operand(c_field);
        // Wrapping arithmetic in unsigned: signed overflow would be undefined.
        const uint32_t ub = uint32_t(b), uc = uint32_t(c);
        switch (op) {
            case MOVE:
                target = b;
                break;
            case NEG:
                target = int32_t(0u - ub);
                break;
            case NOT:
                target = b == 0;
                break;
            case ADD:
                target = int32_t(ub + uc);
                break;
            case SUB:
                target = int32_t(ub - uc);
                break;
            case MUL:
                target = int32_t(ub * uc);
                break;
            case DIV:
            case MOD:
                if (c == 0) throw_error("ゼロ除算");
                // The quotient 2147483648 does not fit in 32 bits, and C++ leaves both the
                // division and the remainder undefined.
                if (b == INT32_MIN && c == -1) throw_error("オーバーフロー");
                // C++ truncates toward zero: -7 and 2 give -3 and remainder -1.
                target = op == DIV ? b / c : b % c;
                break;
            case EQ:
                target = b == c;
                break;
            case NE:
                target = b != c;
                break;
            case LT:
                target = b < c;
                break;
            case LE:
                target = b <= c;
                break;
            case OR:
                target = b != 0 || c != 0;
                break;
            case AND:
                target = b != 0 && c != 0;
                break;
            case XOR:
                // Compares truth values, not bits: 5 and 3 are both true and give 0.
                target = (b == 0) != (c == 0);
                break;
            case IFZ:
                // The distance counts words from the following instruction, as pc_ has already
                // advanced: at word 10 with c_field 2, execution goes on at 13.
                if (target == 0) pc_ += c_field;
                break;
            case IFNZ:
                if (target != 0) pc_ += c_field;
                break;
            case IFEQ:
                if (target == b) pc_ += c_field;
                break;
            default:
                break;  // NOP and the unused 21
        }
    }
}

void ScriptState::Goto(const std::string& label) {
    // An empty label means no move: execution continues at the current pc_.
    if (label.empty()) return;
    auto found = code_.labels.find(label);
    // Thrown before pc_ is touched, so an unknown label leaves the position unchanged.
    if (found == code_.labels.end()) throw_error("未定義のラベル「%s」", label.c_str());
    pc_ = found->second;
}

int32_t ScriptState::SetResult(int32_t value) { return registers_[0] = value; }

int32_t ScriptState::GetResult() { return registers_[0]; }

void ScriptState::Gosub(uint32_t index) {
    // When Run gets here pc_ is already past the call, so a call at word 5 pushes 6.
    return_stack_.push_back(pc_);
    pc_ = index;
}

void ScriptState::Return() {
    // With no caller left, returning ends the file: pc_ goes to the end and the next Run gives
    // false.
    if (return_stack_.empty()) {
        pc_ = uint32_t(code_.code.size());
        return;
    }
    pc_ = return_stack_.back();
    return_stack_.pop_back();
}

void ScriptState::SaveState(stream_out& out, bool top) const {
    save_write_u32(out, top ? running_pc_ : pc_);
    save_write_u32(out, uint32_t(return_stack_.size()));
    // Written oldest first, the order in which LoadState pushes them back.
    for (uint32_t address : return_stack_) save_write_u32(out, address);
}

namespace {

// Positions a resumed file may continue at: the start of an instruction, or the end.
std::vector<bool> instruction_starts(const std::vector<uint32_t>& code) {
    std::vector<bool> starts(code.size() + 1, false);
    // Steps over whole instructions, so the data words behind a call header stay unmarked. The
    // loop depends on every length being at least 1.
    for (uint64_t i = 0; i < code.size(); i += script_instruction_words(code[i])) starts[i] = true;
    starts[code.size()] = true;
    return starts;
}

}  // namespace

void ScriptState::LoadState(stream_in& in) {
    const std::vector<bool> starts = instruction_starts(code_.code);
    auto valid = [&](uint32_t address) { return address < starts.size() && starts[address]; };

    const uint32_t pc = save_read_u32(in);
    if (!valid(pc)) fail_invalid_save();
    const uint32_t depth = save_read_u32(in);
    // Each address takes four bytes, so 40 remaining bytes allow a depth of at most 10. This
    // bounds the loop and the memory before anything is read.
    if (depth > in.remaining() / 4) fail_invalid_save();
    // Filled aside and swapped in only after every address has passed, so a rejected save changes
    // nothing.
    std::deque<uint32_t> stack;
    for (uint32_t i = 0; i < depth; ++i) {
        uint32_t address = save_read_u32(in);
        if (!valid(address)) fail_invalid_save();
        stack.push_back(address);
    }
    pc_ = running_pc_ = pc;
    return_stack_.swap(stack);
}
