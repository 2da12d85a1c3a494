// Compiling and running scenario commands by keyword without a scenario file: a compile
// context that keeps every emitted record, and a running instance that does nothing.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "scenario/command.h"
#include "tests/scenario/support/idle_instance.h"

namespace test {

// The named values of one emitted record (a Param itself cannot be copied).
struct Record {
    std::map<uint32_t, ScriptCommand::Any> values;
    ScriptCommand::Any& operator[](const char* name) { return values[CommandHash(name)]; }
};

class RecordingContext final : public ScriptCommand::Context {
public:
    std::string Position() override { return "test[1]"; }
    std::string FileName() override { return "test"; }
    int32_t Page() override { return 0; }
    ScriptBlock& BeginBlock() override;
    void BeginSwitch() override {}
    void ReadBlock(std::string&) override {}
    void ReadLines(ScriptCommand::Arg&) override {}
    void Emit(ScriptCommand::Param& param) override { records.push_back({param.values}); }

    std::vector<Record> records;
};

// The records a command line compiles to; raises what the compile hook raises.
std::vector<Record> compile_words(const std::string& keyword,
                                  const std::vector<std::string>& words);
// Words split at spaces.
std::vector<std::string> words_of(const std::string& text);
// Compiles, then runs every record.
void run_command(const std::string& keyword, const std::string& words);

}  // namespace test
