// Appends instruction words to a compiled file, keeps its constant pool and string table,
// patches forward jumps, and holds the nesting counter that doubles as the register a
// result goes to.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scenario/command.h"
#include "scenario/script_code.h"

class ScriptCoder {
public:
    static constexpr uint32_t max_constants = 896;
    static constexpr uint32_t max_nest = 127;

    // Positions of emitted jumps that wait for one target.
    class JumpList {
    public:
        void Add(uint32_t position) { positions_.push_back(position); }
        // Patches every jump with the address, then forgets them.
        void Fix(ScriptCoder& coder, uint32_t address);
        bool empty() const { return positions_.empty(); }

    private:
        std::vector<uint32_t> positions_;
    };

    // Names (labels, sub-routines) with the jumps that wait for them.
    class BindList {
    public:
        // Raises "重複定義「%s」" for a name defined before.
        void Define(const std::string& name, uint32_t index);
        JumpList& Refer(const std::string& name) { return references_[name]; }
        // Raises "未解決ラベル「%s」" for the first name, in byte order, never defined.
        void Resolve(ScriptCoder& coder);

    private:
        std::map<std::string, JumpList> references_;
        std::map<std::string, uint32_t> definitions_;
    };

    explicit ScriptCoder(ScriptCode& code) : code_(code) {}

    // Each returns the counter, the register the instruction writes.
    uint32_t Emit(uint32_t op);
    uint32_t Emit(uint32_t op, uint32_t immediate);
    uint32_t Emit(uint32_t op, uint32_t b, uint32_t c);

    // A named-values call: the Param's integers and texts that are not 0 or empty.
    void EmitCommand(uint32_t hash, ScriptCommand::Param& param);
    // A raw-data call of the Param's bytes.
    void EmitCode(uint32_t hash, ScriptCommand::Param& param);

    // The operand 128 + k of the value in the pool, added when new ("定数オーバー" when full).
    uint32_t AddConst(int32_t value);
    uint32_t AddString(const std::string& text);

    void Nest();
    void Unnest();
    void CheckNest() const;

    void FixAddr(uint32_t position, uint32_t address);
    void DefineLabel(const char* name);

    uint32_t counter() const { return counter_; }
    uint32_t size() const { return uint32_t(code_.code.size()); }

protected:
    ScriptCode& code_;
    uint32_t counter_ = 0;
};
