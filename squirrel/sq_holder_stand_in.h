// Test controls of the SQ_ stand-in: the values GetConfig answers, the SetConfig calls made,
// and the results of string functions.
#pragma once
#include <string>
#include <vector>

namespace sq_stand_in {

struct ConfigCall {
    std::string key;
    int value;
};

void set_config(const std::string& key, int value);
void set_string_result(const std::string& function, const std::string& text,
                       const std::string& result);
const std::vector<ConfigCall>& config_calls();
// Forgets every value, call and result.
void reset();

}  // namespace sq_stand_in
