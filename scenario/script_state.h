// One running copy of a compiled scenario file: program counter, 128 registers and a return
// stack, and the interpreter that advances it up to the next yielding instruction.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "base/stream.h"
#include "scenario/command.h"
#include "scenario/script_code.h"

class Script;

class ScriptState : public ScriptCommand::Instance {
public:
    static constexpr int register_count = 128;

    ScriptState(Script& host, ScriptCode& code);

    // False once pc has reached the end of the code; true after a command call, a variable
    // access or a control transfer.
    bool Run();

    void Goto(const std::string& label) override;
    int32_t SetResult(int32_t value) override;
    int32_t GetResult() override;

    void Jump(uint32_t index) { pc_ = index; }
    void Gosub(uint32_t index);
    void Return();

    // The top instance saves the instruction being run, so that the command during which the
    // save was made runs again after a restore; the others save their next instruction.
    void SaveState(stream_out& out, bool top) const;
    // Every value is checked against the bytes present and this state's code; anything else
    // raises "無効なセーブデータ" and leaves the state as it was.
    void LoadState(stream_in& in);

    uint32_t pc() const { return pc_; }
    uint32_t running_pc() const { return running_pc_; }
    int32_t reg(int index) const { return registers_[index]; }
    const std::deque<uint32_t>& return_stack() const { return return_stack_; }

protected:
    ~ScriptState() = default;

private:
    int32_t operand(uint32_t value) const;
    [[noreturn]] void fail_command_overrun() const;

    Script& host_;
    ScriptCode& code_;
    uint32_t pc_ = 0;
    uint32_t running_pc_ = 0;
    int32_t registers_[register_count] = {};
    std::deque<uint32_t> return_stack_;
};
