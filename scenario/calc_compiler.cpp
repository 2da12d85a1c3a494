/*
 * Compiles one expression text into register instructions for a script. Tokenize first turns the
 * whole text into tokens_, with names already resolved to constant values or variable ids. Assign
 * then consumes that queue from the front: it strips leading assignment targets, and Operand and
 * Reduce call each other to emit code for the rest. The number they return tells where a value
 * lies and becomes an input of the next Emit. parentheses_ counts the groups still open and must
 * be 0 at the end.
 */
#include "scenario/calc_compiler.h"

#include <cstring>

#include "base/error.h"
#include "cp932/cp932.h"
#include "scenario/script.h"

namespace {

bool is_blank(char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than any base used here, so a character that is no digit ends the loop in
    // read_digits.
    return 99;
}

// Reads digits of the base from `position`; false when none is there or the value passes
// `limit`.
bool read_digits(const std::string& text, size_t& position, int base, uint64_t limit,
                 uint64_t& value) {
    size_t start = position;
    value = 0;
    for (; position < text.size() && digit_value(text[position]) < base; ++position) {
        value = value * uint64_t(base) + uint64_t(digit_value(text[position]));
        // Checked after each digit, so value stays small enough that the next multiplication
        // cannot overflow 64 bits.
        if (value > limit) return false;
    }
    // No digits at all is a failure, which rejects a bare "0x" or "-".
    return position > start;
}

}  // namespace

int32_t CalcCompiler::ParseNumber(const std::string& text) {
    constexpr uint64_t max_positive = 2147483647u;
    size_t position = 0;
    uint64_t value = 0;
    bool negative = false;
    bool ok;
    // The prefix picks the base: "0x1F" is 31, "017" is 15 and "17" is 17. A lone "0" takes the
    // octal branch and gives 0. A minus sign is accepted only before decimal digits.
    if (text.compare(0, 2, "0x") == 0) {
        position = 2;
        ok = read_digits(text, position, 16, max_positive, value);
    } else if (text.compare(0, 1, "0") == 0) {
        ok = read_digits(text, position, 8, max_positive, value);
    } else {
        negative = text.compare(0, 1, "-") == 0;
        position = negative ? 1 : 0;
        ok = read_digits(text, position, 10, negative ? max_positive + 1 : max_positive, value);
    }
    // Characters left over make the number invalid: "08" stops at the 8, which is no octal digit.
    if (!ok || position != text.size()) throw_error("数値表記「%s」が不正", text.c_str());
    // Negating as unsigned avoids signed overflow at the lower end: 2147483648 becomes 0x80000000,
    // which is -2147483648.
    return negative ? int32_t(0 - uint32_t(value)) : int32_t(value);
}

int CalcCompiler::Precedence(const Token& token) {
    switch (token.kind) {
        case ASSIGN:
            return 1;
        case AND:
        case OR:
        case XOR:
            return 2;
        case EQUAL:
        case NOT_EQUAL:
        case GREATER:
        case LESS:
        case GREATER_EQUAL:
        case LESS_EQUAL:
            return 3;
        case PLUS:
        case MINUS:
            return 4;
        case TIMES:
        case DIVIDE:
        case REMAINDER:
            return 5;
        default:
            // Anything that is no binary operator ranks below all of them, so Reduce does not let
            // it claim the right operand.
            return 0;
    }
}

void CalcCompiler::Compile(Script& host, ScriptCode& code, const char* text) {
    CalcCompiler compiler(host, code);
    compiler.Tokenize(text);
    compiler.Assign();
}

void CalcCompiler::Tokenize(const char* text) {
    // Takes in hex letters and x even for decimal numbers, so "12ab" is read as one piece and
    // rejected by ParseNumber instead of being split into a number and a name.
    static const char number_chars[] = "0123456789abcdefxABCDEFX";
    static const char name_stops[] = "\r\n\t ()[]{}+-*/^&|!=<>";
    const char* p = text;
    while (is_blank(*p)) ++p;
    while (*p) {
        Token token{0, 0};
        // Safe to read because *p is not the terminator; at the last character this is the
        // terminator itself.
        const char next = p[1];
        switch (*p) {
            case '(':
                token.kind = OPEN;
                ++p;
                break;
            case ')':
                token.kind = CLOSE;
                ++p;
                break;
            case '+':
                token.kind = PLUS;
                ++p;
                break;
            case '-':
                token.kind = MINUS;
                ++p;
                break;
            case '*':
                token.kind = TIMES;
                ++p;
                break;
            case '/':
                token.kind = DIVIDE;
                ++p;
                break;
            case '&':
                token.kind = AND;
                ++p;
                break;
            case '|':
                token.kind = OR;
                ++p;
                break;
            case '^':
                token.kind = XOR;
                ++p;
                break;
            case '=':
                token.kind = next == '=' ? EQUAL : ASSIGN;
                p += next == '=' ? 2 : 1;
                break;
            case '!':
                token.kind = next == '=' ? NOT_EQUAL : BANG;
                p += next == '=' ? 2 : 1;
                break;
            case '<':
                token.kind = next == '=' ? LESS_EQUAL : LESS;
                p += next == '=' ? 2 : 1;
                break;
            case '>':
                token.kind = next == '=' ? GREATER_EQUAL : GREATER;
                p += next == '=' ? 2 : 1;
                break;
            default:
                if (*p >= '0' && *p <= '9') {
                    size_t length = std::strspn(p, number_chars);
                    token.kind = VALUE;
                    token.value = ParseNumber(std::string(p, length));
                    p += length;
                } else {
                    // A CP932 trail byte can have the value of '[', ']', '^', '{', '|' or '}', so
                    // a plain byte search for the stops could cut a name inside a character.
                    size_t length = cp932_span(p, name_stops);
                    // A bracket or brace where a token starts names nothing.
                    std::string name(p, length == 0 ? 1 : length);
                    if (length == 0) throw_error("未定義の識別子「%s」", name.c_str());
                    int32_t found = 0;
                    // Constants are looked up first, so one hides a variable of the same name. An
                    // unknown name fails here, before any code is emitted.
                    if (host_.FindConst(name, found)) {
                        token.kind = VALUE;
                    } else if (host_.VarID(name, found)) {
                        token.kind = VARIABLE;
                    } else {
                        throw_error("未定義の識別子「%s」", name.c_str());
                    }
                    token.value = found;
                    p += length;
                }
        }
        tokens_.push_back(token);
        while (is_blank(*p)) ++p;
    }
}

bool CalcCompiler::NextToken(Token& token) {
    if (tokens_.empty()) return false;
    token = tokens_.front();
    tokens_.pop_front();
    return true;
}

void CalcCompiler::Assign() {
    std::vector<uint32_t> targets;
    // Takes each leading variable and '=' as a target: "a = b = 5" leaves only 5 to compute, and
    // both a and b are saved from it. At least one token must follow the '=', so "a =" is not
    // taken here and ends in an error in Operand.
    while (tokens_.size() > 2 && tokens_[0].kind == VARIABLE && tokens_[1].kind == ASSIGN) {
        targets.push_back(uint32_t(tokens_[0].value));
        tokens_.pop_front();
        tokens_.pop_front();
    }
    uint32_t value = Reduce(Operand());
    CheckNest();
    // Catches a group that was not closed: "(1" runs out of tokens with the count still at 1.
    if (parentheses_ != 0) throw_error("ネスト不整合");
    // The saves below name no source register, so the result is brought to register 0 first unless
    // it is there already.
    if (value != 0) Emit(script_op::MOVE, value, 0);
    for (uint32_t target : targets) Emit(script_op::SAVE, target);
}

uint32_t CalcCompiler::Operand() {
    Token token;
    if (!NextToken(token)) throw_error("不正な終端");
    switch (token.kind) {
        case OPEN: {
            Nest();
            ++parentheses_;
            // Reduce consumes the closing parenthesis and lowers the count, so this case does not
            // look for it. An empty "()" fails because Operand meets CLOSE.
            uint32_t value = Reduce(Operand());
            Unnest();
            // The group was computed one register up; bring it down to where this operand goes.
            if (value < 128 && value != counter_) return Emit(script_op::MOVE, value, 0);
            return value;
        }
        case CLOSE:
            throw_error("不正な閉じ括弧");
        case VALUE:
            return AddConst(token.value);
        case VARIABLE:
            return Emit(script_op::LOAD, uint32_t(token.value));
        case MINUS:
            // Operand reads just one operand, so a sign or '!' binds tighter than any binary
            // operator: "-a + b" negates a alone.
            return Emit(script_op::NEG, Operand(), 0);
        case BANG:
            return Emit(script_op::NOT, Operand(), 0);
        default:
            throw_error("値が必要");
    }
}

uint32_t CalcCompiler::Reduce(uint32_t left) {
    Token op;
    if (!NextToken(op)) return left;
    if (op.kind == CLOSE) {
        // A closing parenthesis with no group open, as in "1)", is an error.
        if (parentheses_ == 0) throw_error("ネスト不整合");
        --parentheses_;
        return left;
    }
    Nest();
    uint32_t right = Operand();
    int following = tokens_.empty() ? 0 : Precedence(tokens_.front());
    // With "1 + 2 * 3", left is 1 and right is 2; '*' ranks 5 against 4 for '+', so right becomes
    // the product before the addition is emitted.
    if (following > Precedence(op)) right = Reduce(right);
    Unnest();
    return Reduce(EmitOperator(op.kind, left, right));
}

uint32_t CalcCompiler::EmitOperator(uint8_t kind, uint32_t left, uint32_t right) {
    using namespace script_op;
    switch (kind) {
        case ASSIGN:
            // Leading targets were removed by Assign, so an '=' met here has something else on its
            // left, as in "1 = 2".
            throw_error("不正な代入");
        case PLUS:
            return Emit(ADD, left, right);
        case MINUS:
            return Emit(SUB, left, right);
        case TIMES:
            return Emit(MUL, left, right);
        case DIVIDE:
            return Emit(DIV, left, right);
        case REMAINDER:
            return Emit(MOD, left, right);
        case EQUAL:
            return Emit(EQ, left, right);
        case NOT_EQUAL:
            return Emit(NE, left, right);
        case GREATER:
            // Greater-than is less-than with the operands exchanged: "a > b" is emitted as b < a.
            // GREATER_EQUAL does the same with LE.
            return Emit(LT, right, left);
        case LESS:
            return Emit(LT, left, right);
        case GREATER_EQUAL:
            return Emit(LE, right, left);
        case LESS_EQUAL:
            return Emit(LE, left, right);
        case AND:
            return Emit(script_op::AND, left, right);
        case OR:
            return Emit(script_op::OR, left, right);
        case XOR:
            return Emit(script_op::XOR, left, right);
        default:
            // Reached when a value stands where an operator belongs, as in "1 2".
            throw_error("演算子が必要");
    }
}
