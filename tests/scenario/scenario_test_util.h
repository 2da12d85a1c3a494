// Small helpers shared by the scenario tests.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "scenario/script_code.h"

namespace test {

inline std::string join_lines(std::initializer_list<std::string> lines) {
    std::string text;
    bool first = true;
    for (const std::string& line : lines) {
        if (!first) text += '\n';
        text += line;
        first = false;
    }
    return text;
}

inline uint32_t word(uint32_t op, uint32_t a, uint32_t b, uint32_t c) {
    return op << 27 | a << 20 | b << 10 | c;
}
inline uint32_t word_imm(uint32_t op, uint32_t a, uint32_t imm) { return op << 27 | a << 20 | imm; }

}  // namespace test

#include "scenario/script_state.h"

namespace test {

// A running copy of hand-made or compiled code outside any VM.
class TestState final : public ScriptState {
public:
    using ScriptState::ScriptState;
    void Load(const std::string&) override {}
    void Call(const std::string&) override {}

    // Runs until the code ends; returns the number of yields.
    int run_to_end(int limit = 100000) {
        int yields = 0;
        while (yields < limit && Run()) ++yields;
        return yields;
    }
};

}  // namespace test
