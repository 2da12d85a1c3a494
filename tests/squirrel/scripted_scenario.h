// A script VM holder, "system" and a scenario test host together, with "system" files served
// from a map and a few natives that reach the engine side.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "squirrel/sq_holder.h"
#include "tests/scenario/support/test_host.h"

namespace test {

class ScriptedScenario : public ::testing::Test {
public:
    ScriptedScenario();
    ~ScriptedScenario() override;

    // Runs the statements on the VM; fails the test when they fail.
    void script(const std::string& text);
    std::string value_text(const std::string& expression);
    // Runs the lines as the scenario file "f".
    void run(const std::vector<std::string>& lines);
    std::vector<std::string>& records();

    // Read by the natives and the embedding host of the running test.
    std::map<std::string, std::string> system_files;
    bool restoring = false;
    std::optional<SQ_> holder;
    TestHost host;
};

}  // namespace test
