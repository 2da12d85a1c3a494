/*
 * Implements the static SQ_ entry points without a VM, from tables held in one shared state that
 * tests fill and inspect. Settings come from the table first and then from an environment
 * variable; string functions return their text unchanged unless a result was set for that exact
 * name and text.
 */
#include "squirrel/sq_holder_stand_in.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "squirrel/sq_holder.h"

namespace {

struct StandIn {
    std::map<std::string, int> config;
    std::vector<sq_stand_in::ConfigCall> calls;
    std::map<std::pair<std::string, std::string>, std::string> strings;
};

StandIn& stand_in() {
    static StandIn state;
    return state;
}

// The value of `key` in RUVIMA_TEST_CONFIG, 0 when it is not there.
int environment_config(const std::string& key) {
    const char* text = std::getenv("RUVIMA_TEST_CONFIG");
    if (!text) return 0;
    std::string pairs = text;
    size_t start = 0;
    // With "a=1,b=2" and key "b", the second round starts at 4, takes "b=2" and returns 2. The
    // last pair sets end to the size, so start passes it and the loop stops. The first match wins.
    while (start <= pairs.size()) {
        size_t end = pairs.find(',', start);
        if (end == std::string::npos) end = pairs.size();
        std::string pair = pairs.substr(start, end - start);
        size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == key)
            return std::atoi(pair.c_str() + equals + 1);
        start = end + 1;
    }
    return 0;
}

}  // namespace

int SQ_::GetConfig(const char* key) {
    auto found = stand_in().config.find(key);
    return found != stand_in().config.end() ? found->second : environment_config(key);
}

// Only recorded: a later GetConfig does not see the value.
void SQ_::SetConfig(const char* key, int value) { stand_in().calls.push_back({key, value}); }

void SQ_::CallStringFunction(std::string& result, const char* name, const char* text) {
    auto found = stand_in().strings.find({name, text});
    result = found != stand_in().strings.end() ? found->second : std::string(text);
}

namespace sq_stand_in {

void set_config(const std::string& key, int value) { stand_in().config[key] = value; }

void set_string_result(const std::string& function, const std::string& text,
                       const std::string& result) {
    stand_in().strings[{function, text}] = result;
}

const std::vector<ConfigCall>& config_calls() { return stand_in().calls; }

// A reference obtained from config_calls() stays valid and then shows an empty list.
void reset() { stand_in() = StandIn{}; }

}  // namespace sq_stand_in
