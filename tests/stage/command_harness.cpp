/*
 * Compiles one command into recorded parameter sets and can replay them on an idle instance, with
 * no scenario file.
 */
#include "tests/stage/command_harness.h"

#include <sstream>
#include <stdexcept>

namespace test {

ScriptBlock& RecordingContext::BeginBlock() { throw std::logic_error("no blocks here"); }

std::vector<Record> compile_words(const std::string& keyword,
                                  const std::vector<std::string>& words) {
    RecordingContext context;
    ScriptCommand::Arg arg = words;
    // The result of Find is used at once, so the keyword must be a registered command.
    ScriptCommand::Find(keyword)->Compile(context, arg);
    return context.records;
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

void run_command(const std::string& keyword, const std::string& words) {
    IdleInstance instance;
    // Everything is compiled before the first record runs, and all records share one instance.
    for (Record& record : compile_words(keyword, words_of(words))) {
        ScriptCommand::Param param;
        param.values = record.values;
        ScriptCommand::Find(keyword)->Execute(instance, param);
    }
}

}  // namespace test
