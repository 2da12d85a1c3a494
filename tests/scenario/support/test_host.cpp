/*
 * Runs scripts from memory by answering the VM's requests for files, constants and variables out
 * of maps and one array. Loading a script makes the VM call ReadFile for its text, while compiling
 * and stepping use the lookup and variable methods. The step helpers drive the VM and collect each
 * result, and a missing file is reported by raising an error.
 */
#include "tests/scenario/support/test_host.h"

#include <cstring>

#include "base/buffer_io.h"
#include "base/error.h"
#include "tests/scenario/support/stub_commands.h"

namespace test {

TestHost::TestHost()
    : constants{{"ONE", 1}, {"TWO", 2}},
      variable_ids{
          {"a", 2000}, {"b", 2001}, {"c", 2002}, {"@f", 1000}, {"\x83\x5B\x83\x8D", 2003}} {
    transcript().clear();
}

TestHost::~TestHost() = default;

// LF goes between lines and not after the last one, so {"a", "b"} becomes three bytes. A file
// already stored under the name is replaced.
void TestHost::add_lines(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    files[name] = text;
}

std::vector<bool> TestHost::run(const std::string& name) {
    // Cleared before Load, so a load that raises leaves no results of an earlier run behind.
    steps.clear();
    Load(name);
    return step_all();
}

std::vector<bool> TestHost::step_all(int limit) {
    steps.clear();
    for (int i = 0; i < limit; ++i) {
        bool more = Step();
        steps.push_back(more);
        // A false step alone is not the end: a called file may have finished while its caller
        // still waits, so stepping goes on until no instance is left.
        if (!more && instances().empty()) break;
    }
    return steps;
}

std::string TestHost::save() const {
    buffer_io out;
    Save(out);
    return std::string(out.bytes().begin(), out.bytes().end());
}

// Like the game's host: the bytes and one zero after them.
void TestHost::ReadFile(const char* name, Buffer& buffer) {
    auto found = files.find(name);
    if (found == files.end()) throw_error("ロードエラー");
    // The buffer has room for the extra zero, so even an empty file yields one byte.
    buffer.Create(uint32_t(found->second.size() + 1));
    if (!found->second.empty())
        std::memcpy(buffer.data(), found->second.data(), found->second.size());
    buffer.data()[found->second.size()] = 0;
}

bool TestHost::FindConst(const std::string& name, int32_t& value) {
    auto found = constants.find(name);
    if (found == constants.end()) return false;
    value = found->second;
    return true;
}

bool TestHost::VarID(const std::string& name, int32_t& index) {
    auto found = variable_ids.find(name);
    if (found == variable_ids.end()) return false;
    index = found->second;
    return true;
}

void TestHost::SetVar(uint32_t index, int32_t value) {
    // A write at index 4000 or above is dropped, and a read there gives 0.
    if (index < variable_count) variables[index] = value;
}

int32_t TestHost::GetVar(uint32_t index) { return index < variable_count ? variables[index] : 0; }

// A name that isn't in the map throws std::out_of_range instead of reading as 0.
int32_t TestHost::var(const std::string& name) { return GetVar(uint32_t(variable_ids.at(name))); }

}  // namespace test
