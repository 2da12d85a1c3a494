/*
 * Checks the script class Timer against a fake clock that starts at 5000 and moves only when a
 * test advances it, so the expected times are exact. Scripts create timers, the test advances the
 * clock, and Get is read back.
 */
#include <gtest/gtest.h>

#include "tests/api/script_api_fixture.h"
#include "tests/support/fake_clock.h"

namespace {

class TimerClass : public test::ScriptApi {
protected:
    test::FakeClock clock{5000};
};

TEST_F(TimerClass, CountsFromItsStartAndFromReset) {
    run("t <- Timer();");
    clock.advance(120);
    run("u <- Timer();");
    clock.advance(30);
    // t has seen 120 + 30, u only the 30 after its creation.
    EXPECT_EQ(number("t.Get()"), 150);
    EXPECT_EQ(number("u.Get()"), 30);
    run("t.Reset();");
    clock.advance(7);
    EXPECT_EQ(number("t.Get()"), 7);
    // Resetting t leaves u alone: 30 + 7.
    EXPECT_EQ(number("u.Get()"), 37);
}

TEST_F(TimerClass, ConstructorRunAgainRestartsTheSameInstance) {
    run("t <- Timer();");
    clock.advance(40);
    // The second call shows that the constructor accepts extra arguments. Get then gives 3, not
    // 43.
    run("t.constructor(); t.constructor(1, \"any\");");
    clock.advance(3);
    EXPECT_EQ(number("t.Get()"), 3);
}

TEST_F(TimerClass, SubclassesGetTheirTimerFromTheBaseConstructor) {
    // T2 has no constructor of its own, so the inherited one makes the timer.
    run("class T2 extends Timer { function Twice() { return Get() * 2; } } t <- T2();");
    clock.advance(21);
    EXPECT_EQ(number("t.Twice()"), 42);
}

TEST_F(TimerClass, CallsWithoutATimerFailWithTheirOwnText) {
    // T3 overrides the constructor without calling the base, so its instance never gets a timer.
    expect_errors({
        {"class T3 extends Timer { constructor() {} } T3().Get();", "Timer expected"},
        {"class Other {} Timer.Get.call(Other());", "Timer expected"},
        {"Timer.constructor();", "constructor needs a Timer instance"},
        {"class Other {} Timer.constructor.call(Other());", "constructor needs a Timer instance"},
    });
}

TEST_F(TimerClass, MasksRefuseExtraArguments) {
    for (const char* script : {"Timer().Get(1);", "Timer().Reset(null);"}) {
        SCOPED_TRACE(script);
        const std::string error = error_of(script);
        EXPECT_TRUE(test::refused_by_parameter_check(error)) << error;
    }
}

}  // namespace
