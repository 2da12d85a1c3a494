// A scenario host for tests: files from a map, the constants ONE and TWO, a few named
// variables, and 4000 integers bounded like the game's. Building one clears the stubs'
// transcript, so each test starts from an empty record.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scenario/script.h"

namespace test {

class TestHost : public Script {
public:
    static constexpr uint32_t variable_count = 4000;

    TestHost();
    ~TestHost();

    // Lines are joined with LF.
    void add_file(const std::string& name, const std::string& bytes) { files[name] = bytes; }
    void add_lines(const std::string& name, const std::vector<std::string>& lines);

    // Script::Load of the file, then steps until a step returns false with no file left.
    // Returns every step's result; a raised error leaves the steps so far in `steps`.
    std::vector<bool> run(const std::string& name = "f");
    // Steps until the VM is empty (at most `limit` steps).
    std::vector<bool> step_all(int limit = 100000);

    // The VM section as bytes.
    std::string save() const;

    void ReadFile(const char* name, Buffer& buffer) override;
    bool FindConst(const std::string& name, int32_t& value) override;
    bool VarID(const std::string& name, int32_t& index) override;
    void SetVar(uint32_t index, int32_t value) override;
    int32_t GetVar(uint32_t index) override;

    int32_t var(const std::string& name);

    std::map<std::string, std::string> files;
    std::map<std::string, int32_t> constants;
    std::map<std::string, int32_t> variable_ids;
    int32_t variables[variable_count] = {};
    std::vector<bool> steps;
};

}  // namespace test
