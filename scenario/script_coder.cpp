/*
 * Builds the instruction words of one file by appending to code_. The Emit overloads pack
 * operation, counter and operands into one word; EmitCommand and EmitCode add data words behind
 * it, in the layout script_instruction_words measures. A jump whose target is not yet known has
 * its position kept in a JumpList until FixAddr writes the address in; BindList does the same by
 * name.
 */
#include "scenario/script_coder.h"

#include <algorithm>

#include "base/error.h"

namespace {

constexpr uint32_t immediate_limit = 1u << 20;
constexpr uint32_t field_limit = 1u << 10;

// The raise codes of Emit: an immediate that does not fit, a B or C field that does not fit.
constexpr int immediate_overflow_code = 21;
constexpr int field_overflow_code = 27;

}  // namespace

// Fields are checked here: an oversized value would spill into the neighbouring fields.
uint32_t ScriptCoder::Emit(uint32_t op) {
    // MOVE (3) with the counter at 2 gives 3 << 27 | 2 << 20 = 0x18200000.
    code_.code.push_back(op << 27 | counter_ << 20);
    return counter_;
}

uint32_t ScriptCoder::Emit(uint32_t op, uint32_t immediate) {
    if (immediate >= immediate_limit)
        throw_runtime_error("ScriptCoder::Emit", immediate_overflow_code);
    code_.code.push_back(op << 27 | counter_ << 20 | immediate);
    return counter_;
}

uint32_t ScriptCoder::Emit(uint32_t op, uint32_t b, uint32_t c) {
    if (b >= field_limit || c >= field_limit)
        throw_runtime_error("ScriptCoder::Emit", field_overflow_code);
    code_.code.push_back(op << 27 | counter_ << 20 | b << 10 | c);
    return counter_;
}

void ScriptCoder::EmitCommand(uint32_t hash, ScriptCommand::Param& param) {
    std::vector<std::pair<uint32_t, uint32_t>> numbers, texts;
    // Zeros and empty texts can be left out because a missing option reads as 0 and "" anyway. One
    // number and two texts make 2 + 2 + 4 = 8 words.
    for (const auto& [key, value] : param.values) {
        if (value.number != 0) numbers.emplace_back(key, uint32_t(value.number));
        if (!value.text.empty()) texts.emplace_back(key, AddString(value.text));
    }
    Emit(script_op::COM, uint32_t(numbers.size()), uint32_t(texts.size()));
    code_.code.push_back(hash);
    for (const auto& [key, number] : numbers) {
        code_.code.push_back(key);
        code_.code.push_back(number);
    }
    for (const auto& [key, index] : texts) {
        code_.code.push_back(key);
        code_.code.push_back(index);
    }
}

void ScriptCoder::EmitCode(uint32_t hash, ScriptCommand::Param& param) {
    // The immediate counts bytes, not words: 5 bytes give two data words, the second padded with
    // three zero bytes.
    Emit(script_op::CODE, param.size());
    code_.code.push_back(hash);
    param.seek(0);
    uint8_t bytes[4];
    while (uint32_t n = param.read(bytes, 4)) {
        uint32_t word = 0;  // the bytes after the data stay 0
        for (uint32_t i = 0; i < n; ++i) word |= uint32_t(bytes[i]) << (8 * i);
        code_.code.push_back(word);
    }
}

uint32_t ScriptCoder::AddConst(int32_t value) {
    std::vector<int32_t>& pool = code_.constants;
    auto found = std::find(pool.begin(), pool.end(), value);
    // With at most 896 values the operand ends at 128 + 895 = 1023, the largest a 10-bit field
    // takes; 0 to 127 stay free for register numbers.
    if (found != pool.end()) return 128 + uint32_t(found - pool.begin());
    if (pool.size() >= max_constants) throw_error("定数オーバー");
    pool.push_back(value);
    return 128 + uint32_t(pool.size() - 1);
}

uint32_t ScriptCoder::AddString(const std::string& text) {
    code_.strings.push_back(text);
    return uint32_t(code_.strings.size() - 1);
}

void ScriptCoder::Nest() {
    if (++counter_ > max_nest) throw_error("ネスト数オーバー");
}

void ScriptCoder::Unnest() {
    // Tested before the decrement, since the unsigned counter would wrap around.
    if (counter_ == 0) throw_error("ネスト不整合");
    --counter_;
}

void ScriptCoder::CheckNest() const {
    if (counter_ != 0) throw_error("ネスト不整合");
}

void ScriptCoder::FixAddr(uint32_t position, uint32_t address) {
    if (position >= code_.code.size() || address >= immediate_limit)
        throw_runtime_error("ScriptCoder::FixAddr", 148);
    uint32_t& word = code_.code[position];
    // Keeps the operation and register in the top 12 bits and replaces the 20-bit immediate.
    word = (word & 0xFFF00000u) | address;
}

void ScriptCoder::DefineLabel(const char* name) {
    if (!code_.labels.emplace(name, size()).second) throw_error("重複ラベル「%s」", name);
}

void ScriptCoder::JumpList::Fix(ScriptCoder& coder, uint32_t address) {
    for (uint32_t position : positions_) coder.FixAddr(position, address);
    positions_.clear();
}

void ScriptCoder::BindList::Define(const std::string& name, uint32_t index) {
    if (!definitions_.emplace(name, index).second) throw_error("重複定義「%s」", name.c_str());
}

void ScriptCoder::BindList::Resolve(ScriptCoder& coder) {
    // Only names that were referred to are checked; a definition nobody uses is no error.
    for (auto& [name, jumps] : references_) {
        auto found = definitions_.find(name);
        if (found == definitions_.end()) throw_error("未解決ラベル「%s」", name.c_str());
        jumps.Fix(coder, found->second);
    }
}
