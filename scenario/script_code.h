// One compiled scenario file: 32-bit instruction words with their constant pool, the string
// table of the named-value command calls and the labels that run-time jumps look up.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ScriptCode {
    std::map<std::string, uint32_t> labels;
    std::vector<uint32_t> code;
    std::vector<int32_t> constants;
    std::vector<std::string> strings;
};

// Operation numbers of the instruction word (bits 27-31). Register A is bits 20-26, operands
// B and C bits 10-19 and 0-9; a 20-bit immediate takes the place of B and C.
namespace script_op {
enum : uint32_t {
    NOP = 0,
    COM = 1,
    CODE = 2,
    MOVE = 3,
    NEG = 4,
    NOT = 5,
    ADD = 6,
    SUB = 7,
    MUL = 8,
    DIV = 9,
    MOD = 10,
    EQ = 11,
    NE = 12,
    LT = 13,
    LE = 14,
    OR = 15,
    AND = 16,
    XOR = 17,
    IFZ = 18,
    IFNZ = 19,
    IFEQ = 20,
    LOAD = 22,
    SAVE = 23,
    JP = 24,
    JPZ = 25,
    JPNZ = 26,
    CO = 27,
    COZ = 28,
    CONZ = 29,
    RET = 30,
};
}  // namespace script_op

constexpr uint32_t script_word_op(uint32_t word) { return word >> 27; }
constexpr uint32_t script_word_a(uint32_t word) { return (word >> 20) & 127; }
constexpr uint32_t script_word_b(uint32_t word) { return (word >> 10) & 1023; }
constexpr uint32_t script_word_c(uint32_t word) { return word & 1023; }
constexpr uint32_t script_word_imm(uint32_t word) { return word & 0xFFFFF; }

// The number of words the instruction at `word` spans, its data words included.
constexpr uint64_t script_instruction_words(uint32_t word) {
    switch (script_word_op(word)) {
        case script_op::COM:
            return 2 + 2 * uint64_t(script_word_b(word)) + 2 * uint64_t(script_word_c(word));
        case script_op::CODE:
            return 2 + (uint64_t(script_word_imm(word)) + 3) / 4;
        default:
            return 1;
    }
}
