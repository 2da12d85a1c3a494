// The "def" constants and the "var" placements. Every call of a file compiles it again, so a
// repeat that agrees with what is there passes silently; only a conflict raises.
#include <optional>

#include "base/error.h"
#include "game/game_script.h"

namespace {

constexpr int64_t kBlockSize = 1000;

bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// What extracting an int from a stream accepts, with nothing left over: leading white space,
// an optional sign and at least one digit; nullopt for anything else, a 32-bit overflow
// included.
std::optional<int64_t> whole_int(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && is_white(text[at])) ++at;
    bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (at == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        value = value * 10 + (text[at] - '0');
        if (value > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return std::nullopt;
    return value;
}

}  // namespace

void GameScriptI::Define(const std::string& name, int32_t value) {
    if (value_names_.count(name)) throw_error("「%s」は定義済みの識別子", name.c_str());
    auto [found, added] = constants_.emplace(name, value);
    if (!added && found->second != value) throw_error("「%s」は定義済みの識別子", name.c_str());
}

void GameScriptI::Place(const std::string& address, const std::vector<std::string>& names) {
    if (address.empty() || (address[0] != 'G' && address[0] != 'L'))
        throw_error("アドレス表記が不正");
    bool local = address[0] == 'L';
    bool flag = address.size() > 1 && address[1] == 'F';
    std::optional<int64_t> first = whole_int(address.substr(flag ? 2 : 1));
    if (!first) throw_error("アドレス表記が不正");
    if (*first < 0 || *first + int64_t(names.size()) > kBlockSize)
        throw_error("配置アドレスが範囲外");

    uint32_t index = uint32_t(*first) + (local ? 2 * kBlockSize : 0) + (flag ? kBlockSize : 0);
    auto& map = !flag ? value_names_ : local ? local_flag_names_ : global_flag_names_;
    for (const std::string& name : names) {
        if (constants_.count(name)) throw_error("「%s」は定義済みの識別子", name.c_str());
        auto found = map.find(name);
        if (found == map.end()) {
            auto [placed, added] = placed_names_.emplace(index, name);
            if (!added) throw_error("指定アドレスには「%s」が配置済み", placed->second.c_str());
            map.emplace(name, index);
        } else if (found->second != index) {
            throw_error("「%s」は定義済みの識別子", name.c_str());
        }
        ++index;
    }
}
