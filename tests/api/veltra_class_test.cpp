/*
 * Binds a small counted C++ type to scripts through VeltraClass and checks the routing of calls by
 * name, the lifetime of the native objects, the type tags and the argument readers. SetUp
 * registers the handlers once the base fixture is ready; scripts then create instances, and each
 * call reaches its handler with the object of that instance. The static counters tell how many
 * objects were made and destroyed.
 */
#include "api/veltra_class.h"

#include <gtest/gtest.h>

#include "api/script_args.h"
#include "base/timer.h"
#include "tests/api/script_api_fixture.h"

namespace {

struct Counted {
    Counted() { ++made; }
    ~Counted() { ++destroyed; }
    int value = 0;
    static inline int made = 0;
    static inline int destroyed = 0;
};

using CountedClass = VeltraClass<Counted>;

int set_value(Counted& c, CountedClass::Param& p) {
    // Index 1 is the instance itself, so the first script argument is at 2.
    c.value = int_arg(p.vm(), 2, -1);
    return 0;
}
int get_value(Counted& c, CountedClass::Param& p) {
    sq_pushinteger(p.vm(), c.value);
    return 1;
}
int twice_value(Counted& c, CountedClass::Param& p) {
    sq_pushinteger(p.vm(), 2 * c.value);
    return 1;
}
// The text given to Error becomes the message of the script error.
int refuse(Counted&, CountedClass::Param& p) { return int(p.Error("refused %d", 7)); }
int construct(Counted& c, CountedClass::Param& p) {
    c.value = int_arg(p.vm(), 2, 0);
    return 0;
}

class Binder : public test::ScriptApi {
protected:
    void SetUp() override {
        test::ScriptApi::SetUp();
        // The counters are static and outlive a test, so each test has to start them from zero.
        Counted::made = Counted::destroyed = 0;
        const SQInteger top = sq_gettop(v());
        {
            CountedClass::Binder binder(v(), "Counted");
            // A count of -1 asks for at least one argument, the instance, so Set() without a value
            // passes the check and the handler falls back to -1.
            binder.Method("Set", &set_value, "xi", -1);
            binder.Method("Get", &get_value, "x", SQ_MATCHTYPEMASKSTRING);
            binder.Method("Get", &twice_value, "x", SQ_MATCHTYPEMASKSTRING);
            binder.Method("Refuse", &refuse, "x", SQ_MATCHTYPEMASKSTRING);
            binder.Method("constructor", &construct, nullptr, SQ_MATCHTYPEMASKSTRING);
        }
        // The stack must be back at its old height once the binder has gone out of scope.
        EXPECT_EQ(sq_gettop(v()), top);
    }
};

TEST_F(Binder, MethodsRouteByNameToTheInstancesObject) {
    // The real number 4.9 is cut to 4, which twice_value reports as 8.
    run("a <- Counted(4.9); b <- Counted(); b.Set(2);");
    EXPECT_EQ(number("a.Get()"), 8);  // the later handler of "Get" won
    EXPECT_EQ(number("b.Get()"), 4);
    run("b.Set();");
    // Twice the -1 that set_value stores when the argument is absent.
    EXPECT_EQ(number("b.Get()"), -2);
    EXPECT_EQ(error_of("a.Refuse();"), "refused 7");
}

TEST_F(Binder, EachInstanceReleasesExactlyItsOwnObject) {
    run("a <- Counted(1); b <- Counted(2);");
    run("a = null;");
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(number("b.Get()"), 4);
    // Running the constructor again makes the third object and destroys the second one; Get then
    // gives 2 * 5.
    run("b.constructor(5);");  // the replaced object goes, the new one stays
    EXPECT_EQ(Counted::made, 3);
    EXPECT_EQ(Counted::destroyed, 2);
    EXPECT_EQ(number("b.Get()"), 10);
}

TEST_F(Binder, ClosingTheVmReleasesLiveObjectsAlsoInCycles) {
    // Each table refers to itself, so its reference count cannot fall to zero on its own. c is
    // still reachable through cyc, while d is not reachable once the script ends; closing must
    // release the objects of both.
    run("keep <- Counted(); local c = {}; c.me <- c; c.o <- Counted(); ::cyc <- c;"
        "local d = {}; d.me <- d; d.o <- Counted();");
    close();
    EXPECT_EQ(Counted::made, 3);
    EXPECT_EQ(Counted::destroyed, 3);
}

TEST_F(Binder, EveryClassHasItsOwnTag) {
    EXPECT_NE(CountedClass::TypeTag(), VeltraClass<Timer>::TypeTag());
    EXPECT_EQ(error_of("Counted.Get.call(Timer());"), "Counted expected");
    EXPECT_EQ(error_of("Timer.Get.call(Counted());"), "Timer expected");
    EXPECT_EQ(error_of("Timer.constructor.call(Counted());"), "constructor needs a Timer instance");
    // The two Counted instances of the refused calls were released as well.
    EXPECT_EQ(Counted::destroyed, 2);
}

TEST_F(Binder, ANativeOfTheClassWithoutAHandlerFailsByItsName) {
    {
        Veltra::Section section(v());
        sq_pushroottable(v());
        ASSERT_TRUE(vm().Find(-1, "Counted"));
        // Registers the native directly, without the binder, so Dispatch is entered under a name
        // that has no handler.
        vm().Func(-1, "Ghost", &CountedClass::Dispatch, "x", SQ_MATCHTYPEMASKSTRING);
    }
    EXPECT_EQ(error_of("Counted().Ghost();"), "unknown method Ghost");
}

TEST_F(Binder, ArgumentReadersFallBackOnAbsentOrMistypedValues) {
    struct Case {
        const char* value;
        int integer;
        const char* string;
        bool flag;
    };
    // Each reader converts only what suits it: -2.9 is cut towards zero to -2, but true does not
    // count as the integer 1, nor 7 as a true flag.
    const Case cases[] = {
        {"7", 7, "dflt", false},    {"-2.9", -2, "dflt", false}, {"\"ab\"", -1, "ab", false},
        {"true", -1, "dflt", true}, {"null", -1, "dflt", false}, {"Timer()", -1, "dflt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Veltra::Section section(v());
        sq_pushroottable(v());
        run(std::string("::arg <- ") + c.value + ";");
        vm().Find(-1, "arg");
        const SQInteger index = sq_gettop(v());
        EXPECT_EQ(int_arg(v(), index, -1), c.integer);
        EXPECT_EQ(string_arg(v(), index, "dflt"), c.string);
        EXPECT_EQ(bool_arg(v(), index, false), c.flag);
        // One above the top of the stack stands for an argument that was not passed.
        EXPECT_EQ(int_arg(v(), index + 1, -1), -1);  // absent
        EXPECT_EQ(bool_arg(v(), index + 1, true), true);
    }
}

}  // namespace
