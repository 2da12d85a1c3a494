/*
 * Runs script text on the engine's VM and turns the outcome into C++ values for the tests. run and
 * error_of execute statements and check that the VM stack ends at the height it started from. The
 * other helpers evaluate one expression inside a Veltra::Section and read the value it leaves on
 * top.
 */
#include "tests/api/script_api_fixture.h"

#include "api/script_args.h"
#include "game/resources.h"
#include "tests/squirrel/veltra_fixture.h"

namespace test {

bool refused_by_parameter_check(const std::string& error) {
    if (error == "wrong number of parameters") return true;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    return error.rfind("parameter ", 0) == 0 &&
           error.find(" has an invalid type '") != std::string::npos;
}

void ScriptApi::SetUp() {
    GameCoreTest::SetUp();
    MountPacks();
}

void ScriptApi::run(const std::string& script) {
    std::string error;
    const SQInteger top = sq_gettop(v());
    // ASSERT_TRUE leaves only this method. The calling test goes on after a failed script, though
    // it is marked as failed.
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

void ScriptApi::expect_errors(std::initializer_list<ErrorCase> cases) {
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string error = error_of(c.script);
        if (*c.error)
            EXPECT_EQ(error, c.error);
        else
            EXPECT_TRUE(refused_by_parameter_check(error)) << error;
    }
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

void* ScriptApi::native_pointer(const std::string& global, SQUserPointer tag) {
    Veltra::Section section(v());
    // The prefix makes the lookup start at the root table, so callers pass the bare slot name.
    push_value(vm(), "::" + global);
    return tagged_arg(v(), -1, tag);
}

// The value must read exactly "true"; an integer 1 counts as false.
bool ScriptApi::truth(const std::string& expression) { return text(expression) == "true"; }

}  // namespace test
