// GameScriptI: the one scenario host. It finds scenario files through the resources, holds the
// named constants, the variable names and the 4000 variables: 0-999 global values, 1000-1999
// global flags, 2000-2999 local values, 3000-3999 local flags. Names are byte strings
// (case-sensitive) and are never removed. Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scenario/script.h"

class GameScriptI final : public Script {
public:
    static constexpr uint32_t kVariableCount = 4000;
    static constexpr uint32_t kLocalFirst = 2000;

    GameScriptI() = default;
    ~GameScriptI();

    // "script" folder, default extensions "bin" then "txt"; the buffer holds the file and one
    // zero byte. Raises "ロードエラー" when there is no such file.
    void ReadFile(const char* name, Buffer& buffer) override;
    bool FindConst(const std::string& name, int32_t& value) override;
    // "$" names a local flag, "@" a global flag, anything else a value. An empty name raises;
    // an unknown one is logged and answers false.
    bool VarID(const std::string& name, int32_t& index) override;
    // Indices past the last variable: stores are ignored, reads give 0.
    void SetVar(uint32_t index, int32_t value) override;
    int32_t GetVar(uint32_t index) override;

    // Sets the local and the global flag of that name (without prefix) to 1.
    void AccessFlag(const std::string& name);
    void ClearLocals();

    // The "def" and "var" placements; conflicting repeats raise, identical ones are accepted.
    void Define(const std::string& name, int32_t value);
    void Place(const std::string& address, const std::vector<std::string>& names);

    // The variables as the save data reads and writes them.
    std::array<int32_t, kVariableCount>& variables() { return variables_; }

private:
    std::map<std::string, int32_t> constants_;
    std::map<std::string, uint32_t> value_names_;
    std::map<std::string, uint32_t> global_flag_names_;
    std::map<std::string, uint32_t> local_flag_names_;
    std::array<int32_t, kVariableCount> variables_{};
    std::map<uint32_t, std::string> placed_names_;
};
