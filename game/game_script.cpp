/*
 * Looks up scenario names and keeps the values behind them. VarID turns a name into an index
 * through one of three name maps, and SetVar and GetVar apply that index to the single array
 * holding all values. Define and Place must have entered a name before a lookup can find it.
 */
#include "game/game_script.h"

#include <algorithm>

#include "base/error.h"
#include "base/proxy_stream.h"
#include "game/resources.h"

GameScriptI::~GameScriptI() = default;

void GameScriptI::ReadFile(const char* name, Buffer& buffer) {
    pack_in stream;
    if (!OpenResource(stream, "script", name, {"bin", "txt"})) throw_error("ロードエラー");
    // The file and its terminating zero must fit a 32-bit size.
    uint64_t size = stream.size();
    if (size + 1 > UINT32_MAX) throw_error("ロードエラー");
    buffer.Create(uint32_t(size + 1));
    stream.read(buffer.data(), uint32_t(size));
}

bool GameScriptI::FindConst(const std::string& name, int32_t& value) {
    auto found = constants_.find(name);
    if (found == constants_.end()) return false;
    value = found->second;
    return true;
}

bool GameScriptI::VarID(const std::string& name, int32_t& index) {
    if (name.empty()) throw_runtime_error("GameScriptI::VarID", 389);
    const std::map<std::string, uint32_t>* names = &value_names_;
    std::string key = name;
    // The prefix picks the map and is then cut off: "$A" looks up "A" among the local flags, so
    // one name can stand for different variables in different maps.
    if (name[0] == '$' || name[0] == '@') {
        names = name[0] == '$' ? &local_flag_names_ : &global_flag_names_;
        key = name.substr(1);
    }
    auto found = names->find(key);
    if (found == names->end()) {
        log_error("「%s」は未定義の識別子", name.c_str());
        return false;
    }
    index = int32_t(found->second);
    return true;
}

void GameScriptI::SetVar(uint32_t index, int32_t value) {
    // A negative int32_t index arrives here as a huge unsigned number, so this one test rejects it
    // too.
    if (index < kVariableCount) variables_[index] = value;
}

int32_t GameScriptI::GetVar(uint32_t index) {
    return index < kVariableCount ? variables_[index] : 0;
}

void GameScriptI::AccessFlag(const std::string& name) {
    for (const auto* names : {&local_flag_names_, &global_flag_names_}) {
        auto found = names->find(name);
        if (found != names->end()) SetVar(found->second, 1);
    }
}

void GameScriptI::ClearLocals() {
    // Clears 2000 to 3999, local values and local flags alike; the names stay placed.
    std::fill(variables_.begin() + kLocalFirst, variables_.end(), 0);
}
