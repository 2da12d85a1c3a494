// Compiles one integer expression into instructions that leave its value in register 0.
// Registers are used as a stack: the nesting counter names the register being computed.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "scenario/script_coder.h"

class Script;

class CalcCompiler : public ScriptCoder {
public:
    enum Kind : uint8_t {
        OPEN = 1,
        CLOSE = 2,
        VALUE = 3,
        VARIABLE = 4,
        ASSIGN = 5,
        PLUS = 6,
        MINUS = 7,
        TIMES = 8,
        DIVIDE = 9,
        REMAINDER = 10,
        EQUAL = 11,
        NOT_EQUAL = 12,
        GREATER = 13,
        LESS = 14,
        GREATER_EQUAL = 15,
        LESS_EQUAL = 16,
        BANG = 17,
        AND = 18,
        OR = 19,
        XOR = 20,
    };

    struct Token {
        uint8_t kind;
        int32_t value;  // the number for VALUE, the variable index for VARIABLE
    };

    static void Compile(Script& host, ScriptCode& code, const char* text);

    // "0x" hexadecimal, a leading "0" octal, else decimal with an optional "-"; the whole
    // text must read and fit 32 signed bits, else "数値表記「%s」が不正".
    static int32_t ParseNumber(const std::string& text);
    static int Precedence(const Token& token);

    CalcCompiler(Script& host, ScriptCode& code) : ScriptCoder(code), host_(host) {}

    void Tokenize(const char* text);
    void Assign();
    bool NextToken(Token& token);
    uint32_t Operand();
    uint32_t Reduce(uint32_t left);
    uint32_t EmitOperator(uint8_t kind, uint32_t left, uint32_t right);

private:
    Script& host_;
    std::deque<Token> tokens_;
    // Open parentheses, counted apart from the registers: a group's value stays in the
    // register it was computed in until the group's operand is complete.
    uint32_t parentheses_ = 0;
};
