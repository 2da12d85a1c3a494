#include "tests/api/script_api_fixture.h"

#include "api/script_classes.h"
#include "squirrel/embedding_host.h"
#include "tests/squirrel/veltra_fixture.h"

namespace test {

ScriptApi::ScriptApi() {
    embedding_host().bind_api = &BindScriptApi;
    holder_.emplace();
}

ScriptApi::~ScriptApi() {
    holder_.reset();
    embedding_host().bind_api = nullptr;
}

void ScriptApi::run(const std::string& script) {
    std::string error;
    const SQInteger top = sq_gettop(v());
    ASSERT_TRUE(run_script(vm(), script, &error)) << error;
    EXPECT_EQ(sq_gettop(v()), top);
}

std::string ScriptApi::error_of(const std::string& script) {
    std::string error;
    const SQInteger top = sq_gettop(v());
    if (run_script(vm(), script, &error)) error.clear();
    EXPECT_EQ(sq_gettop(v()), top);
    return error;
}

int ScriptApi::number(const std::string& expression) {
    Veltra::Section section(v());
    push_value(vm(), expression);
    return vm().NumberAt(-1);
}

std::string ScriptApi::text(const std::string& expression) {
    Veltra::Section section(v());
    push_value(vm(), expression);
    return top_text(vm());
}

bool ScriptApi::truth(const std::string& expression) { return text(expression) == "true"; }

}  // namespace test
