/*
 * Joins a scenario test host to a live script VM. The natives and embedding callbacks are plain
 * functions with no context argument, so they reach the running test's files, flag and host
 * through one file-local pointer that the constructor sets and the destructor clears. Only one
 * fixture can therefore be in use at a time.
 */
#include "tests/squirrel/scripted_scenario.h"

#include "base/error.h"
#include "squirrel/embedding_host.h"
#include "squirrel/squirrel_unit.h"
#include "tests/scenario/support/stub_commands.h"
#include "tests/squirrel/veltra_fixture.h"

namespace test {

namespace {

ScriptedScenario* current = nullptr;

// load_other(): drops every running file for "g", as a load or a state restore would.
SQInteger load_other(HSQUIRRELVM) {
    current->host.Load("g");
    return 0;
}

SQInteger raise_engine_error(HSQUIRRELVM) { throw_error("decoder: damaged picture"); }

bool read_text(const std::string& name, std::string& text) {
    auto found = current->system_files.find(name);
    if (found == current->system_files.end()) return false;
    text = found->second;
    return true;
}

bool is_restoring() { return current->restoring; }

void bind_test_natives(HSQUIRRELVM v) {
    Veltra vm(v);
    vm.Func(-1, "load_other", &load_other);
    vm.Func(-1, "raise_engine_error", &raise_engine_error);
}

}  // namespace

ScriptedScenario::ScriptedScenario() {
    current = this;
    // The callbacks have to be in place before the holder opens the VM, since opening is when the
    // natives get bound.
    embedding_host() = EmbeddingHost{&bind_test_natives, &read_text, &is_restoring};
    holder.emplace();
    init_system_command();
}

ScriptedScenario::~ScriptedScenario() {
    // Closing the VM first keeps the callbacks and the pointer valid for as long as scripts exist.
    holder.reset();
    embedding_host() = EmbeddingHost{};
    current = nullptr;
}

void ScriptedScenario::script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(run_script(*SQ_::vm(), text, &error)) << error;
}

std::string ScriptedScenario::value_text(const std::string& expression) {
    Veltra::Section section(SQ_::vm()->vm());
    push_value(*SQ_::vm(), expression);
    return top_text(*SQ_::vm());
}

void ScriptedScenario::run(const std::vector<std::string>& lines) {
    host.add_lines("f", lines);
    host.run("f");
}

std::vector<std::string>& ScriptedScenario::records() { return transcript().records; }

}  // namespace test
