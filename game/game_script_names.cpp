#include "base/error.h"
#include "game/game_script.h"

void GameScriptI::Define(const std::string& name, int32_t value) {
    constants_.emplace(name, value);
}

void GameScriptI::Place(const std::string&, const std::vector<std::string>&) {
    throw_error("アドレス表記が不正");
}
