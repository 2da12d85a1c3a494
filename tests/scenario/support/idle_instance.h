// The running script a command's run hook is handed when nothing else runs: jumps and calls go
// nowhere and the result register reads 0, so a command can be executed on its own.
#pragma once
#include <cstdint>
#include <string>

#include "scenario/command.h"

namespace test {

class IdleInstance final : public ScriptCommand::Instance {
public:
    void Load(const std::string&) override {}
    void Call(const std::string&) override {}
    void Goto(const std::string&) override {}
    int32_t SetResult(int32_t value) override { return value; }
    int32_t GetResult() override { return 0; }
};

}  // namespace test
