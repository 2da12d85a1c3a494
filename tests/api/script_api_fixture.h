// The engine's start-up list over a fresh game folder for each test, so that the Script API
// runs on a fresh VM against the real services, and ways to run script text on it.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "squirrel/sq_holder.h"
#include "tests/game/game_core_fixture.h"

namespace test {

// Whether the error is one of the VM's own parameter-check texts. The VM checks a native's
// mask and count before it calls the native, and no handler raises these texts, so a call
// ending with one never reached its handler nor any service behind it.
bool refused_by_parameter_check(const std::string& error);

class ScriptApi : public GameCoreTest {
protected:
    // Also mounts the game folder, as the entry point does.
    void SetUp() override;

    Veltra& vm() { return *SQ_::vm(); }
    HSQUIRRELVM v() { return vm().vm(); }

    // Runs the statements; a failure to compile or run fails the test.
    void run(const std::string& script);
    // The script error the statements end with; "" when they run through.
    std::string error_of(const std::string& script);
    struct ErrorCase {
        const char* script;
        const char* error;  // "": refused by the VM's parameter check
    };
    // Each script ends with its error.
    void expect_errors(std::initializer_list<ErrorCase> cases);
    int number(const std::string& expression);
    std::string text(const std::string& expression);
    bool truth(const std::string& expression);

    // The native object of the script instance held by the root slot `global`.
    template <class T>
    T& native(const std::string& global, SQUserPointer tag) {
        static T none;
        T* object = static_cast<T*>(native_pointer(global, tag));
        EXPECT_NE(object, nullptr) << global;
        return object ? *object : none;
    }

    // Ends the run: the VM closes, running every release hook.
    void close() { GameCoreTest::TearDown(); }

private:
    void* native_pointer(const std::string& global, SQUserPointer tag);
};

}  // namespace test
