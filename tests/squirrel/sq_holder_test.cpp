/*
 * Checks the calls that engine code makes into the script VM: reading and changing settings,
 * calling script functions, and compiling, storing and running code. The fixture opens a new VM
 * for each test, and scripts set up root-table state that the static entry points then work on.
 * Most checks come in threes: the value returned, the log lines produced, and a stack top equal to
 * the one before the call, because a leftover value would pile up over repeated calls.
 */
#include "squirrel/sq_holder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/buffer_io.h"
#include "base/error.h"
#include "squirrel/embedding_host.h"
#include "squirrel/squirrel_unit.h"
#include "tests/squirrel/veltra_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

SQInteger raise_engine_error(HSQUIRRELVM) { throw_error("decoder: damaged picture"); }

class Holder : public ::testing::Test {
protected:
    Holder() { holder.emplace(); }

    Veltra& vm() { return *SQ_::vm(); }
    SQInteger top() { return sq_gettop(vm().vm()); }

    void run(const std::string& script) {
        std::string error;
        ASSERT_TRUE(test::run_script(vm(), script, &error)) << error;
    }
    // The section drops the pushed value on return, so a test can call this between two readings
    // of top() and still compare them.
    int number(const std::string& expression) {
        Veltra::Section section(vm().vm());
        test::push_value(vm(), expression);
        return vm().NumberAt(-1);
    }
    std::string text(const std::string& expression) {
        Veltra::Section section(vm().vm());
        test::push_value(vm(), expression);
        return test::top_text(vm());
    }

    std::optional<SQ_> holder;
};

// The root table holds its own Effect and Screen beside those in Config, so a lookup that fell
// through to the root would give 5 or hit the class. SaveConfig counts its calls in saves.
const char config_script[] =
    "Config <- { Effect = 1.9, Screen = true, VolBGM = 80 }; Effect <- 5; saves <- 0;"
    "function SaveConfig() { ::saves++; } class Screen {}";

TEST_F(Holder, GetConfigReadsNumbersOfConfigOnly) {
    run(config_script);
    struct Case {
        const char* key;
        int value;
        bool logs;
    };
    // Floats lose their fraction (1.9 gives 1). A bool counts as no number and gives 0 silently,
    // while an absent key gives 0 and one log line.
    const Case cases[] = {
        {"Effect", 1, false}, {"Screen", 0, false}, {"VolBGM", 80, false}, {"Movie", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        test::LogCapture log;
        const SQInteger before = top();
        EXPECT_EQ(SQ_::GetConfig(c.key), c.value);
        EXPECT_EQ(top(), before);
        if (c.logs)
            EXPECT_THAT(log.lines(), ElementsAre(StartsWith("Veltra::Find: ")));
        else
            EXPECT_THAT(log.lines(), IsEmpty());
    }
}

TEST_F(Holder, SetConfigChangesExistingKeysThenSaves) {
    run(config_script);
    const SQInteger before = top();
    {
        test::LogCapture log;
        // The old value is a bool, so this also shows that a set may change the type of an
        // existing slot.
        SQ_::SetConfig("Screen", 2);
        EXPECT_THAT(log.lines(), IsEmpty());
    }
    EXPECT_EQ(number("Config.Screen"), 2);
    EXPECT_EQ(number("saves"), 1);
    {
        // An absent key is logged and not created, yet the save still runs and brings saves to 2.
        test::LogCapture log;
        SQ_::SetConfig("VolSE", 50);
        EXPECT_THAT(log.lines(), ElementsAre(StartsWith("Veltra::AsignInt: ")));
    }
    EXPECT_EQ(text("\"VolSE\" in Config"), "false");
    EXPECT_EQ(number("saves"), 2);
    EXPECT_EQ(top(), before);
}

TEST_F(Holder, MissingConfigNeitherReadsNorWritesTheRootTable) {
    run(config_script);
    // With Config gone, the read gives 0 and not the root's 5, and the write leaves the Screen
    // class alone. SaveConfig still runs, and each of the two calls logs its own failed lookup.
    run("delete ::Config;");
    test::LogCapture log;
    EXPECT_EQ(SQ_::GetConfig("Effect"), 0);
    SQ_::SetConfig("Screen", 1);
    EXPECT_EQ(text("typeof Screen"), "class");
    EXPECT_EQ(number("saves"), 1);
    EXPECT_THAT(log.lines(),
                ElementsAre(StartsWith("Veltra::Find: "), StartsWith("Veltra::Find: ")));

    // A Config that exists but is an array is treated like an absent one: the read gives 0.
    run("Config <- [1, 2];");
    EXPECT_EQ(SQ_::GetConfig("Effect"), 0);
}

TEST_F(Holder, SaveConfigFailuresAreSwallowed) {
    vm().Func(1, "raise_engine_error", &raise_engine_error);
    run("Config <- { Screen = 0 }; function SaveConfig() { raise_engine_error(); }");
    test::LogCapture log;
    // The new value is stored before the save is attempted, so it stays at 2 although SaveConfig
    // fails; the error goes to the log and not to the caller.
    SQ_::SetConfig("Screen", 2);
    EXPECT_EQ(number("Config.Screen"), 2);
    EXPECT_THAT(log.lines(), ElementsAre("decoder: damaged picture"));
    log.clear();
    run("delete ::SaveConfig;");
    SQ_::SetConfig("Screen", 1);
    EXPECT_THAT(log.lines(), ElementsAre(StartsWith("Veltra::Find: ")));
}

TEST_F(Holder, CallStringFunctionGivesStringsOrTheTextBack) {
    vm().Func(1, "raise_engine_error", &raise_engine_error);
    run("function ImageHook(w) { return w == \"bg\" ? \"bg01 x=10\" : null; }"
        "function Five(w) { return 5; } function T(w) { throw \"no\"; }"
        "function Engine(w) { raise_engine_error(); }");
    struct Case {
        const char* function;
        const char* text;
        const char* result;
        std::vector<std::string> log;
    };
    // A call that succeeds without giving a string, such as null or 5, yields an empty result. A
    // call that fails, by a script throw or an engine error, yields the text passed in, so the
    // caller goes on with its own input.
    const Case cases[] = {
        {"ImageHook", "bg", "bg01 x=10", {}},
        {"ImageHook", "other", "", {}},
        {"Five", "a", "", {}},
        {"T", "a", "a", {"error on: test T(1)", "Veltra::Call: no"}},
        {"Engine", "a", "a", {"decoder: damaged picture"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        test::LogCapture log;
        const SQInteger before = top();
        // The old content must go in every case, including those where the new result is empty.
        std::string result = "stale";
        SQ_::CallStringFunction(result, c.function, c.text);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(log.lines(), c.log);
        EXPECT_EQ(top(), before);
    }
    test::LogCapture log;
    std::string result;
    SQ_::CallStringFunction(result, "Undefined", "a");
    EXPECT_EQ(result, "a");
    EXPECT_THAT(log.lines(), ElementsAre(StartsWith("Veltra::Find: ")));
    // the result may be the very string passed as the text
    result = "bg";
    // Here the text points into the result's own buffer. Clearing the result before the script has
    // the text would pass "" to ImageHook, which returns null for it.
    SQ_::CallStringFunction(result, "ImageHook", result.c_str());
    EXPECT_EQ(result, "bg01 x=10");
}

TEST_F(Holder, EntryPointsDoNothingOnceTheVmIsClosed) {
    run(config_script);
    // From here on the entry points have no VM to work with: reads give 0, writes do nothing, and
    // a string call hands its text back.
    holder.reset();
    EXPECT_EQ(SQ_::vm(), nullptr);
    EXPECT_EQ(SQ_::GetConfig("VolBGM"), 0);
    SQ_::SetConfig("Screen", 1);
    std::string result;
    SQ_::CallStringFunction(result, "SaveConfig", "kept");
    EXPECT_EQ(result, "kept");
}

TEST_F(Holder, OpensWithStringMathIoAndSystemButNotBlob) {
    EXPECT_EQ(text("typeof format + typeof sqrt + typeof file + typeof clock"),
              "functionfunctionclassfunction");
    EXPECT_EQ(text("\"blob\" in getroottable()"), "false");
    // An idle VM keeps exactly one value on its stack, the root table in slot 1.
    EXPECT_EQ(top(), 1);
    EXPECT_EQ(sq_gettype(vm().vm(), 1), OT_TABLE);
}

TEST_F(Holder, ASecondHolderStartsAFreshVm) {
    run("left <- 1;");
    // The first VM is closed before the second opens. The global left does not survive, while com
    // is bound again.
    holder.reset();
    holder.emplace();
    EXPECT_EQ(text("\"left\" in getroottable()"), "false");
    EXPECT_EQ(text("typeof com"), "instance");
}

// A plain TEST, so that no fixture holder is open and the start-up function opens the VM itself.
TEST(HolderUnit, StartUpOpensAndTheExitClosesTheVm) {
    init_sq_holder();
    ASSERT_NE(SQ_::vm(), nullptr);
    EXPECT_TRUE(test::run_script(*SQ_::vm(), "Config <- { VolSE = 30 };"));
    EXPECT_EQ(SQ_::GetConfig("VolSE"), 30);
    exit_sq_holder();
    EXPECT_EQ(SQ_::vm(), nullptr);
    EXPECT_EQ(SQ_::GetConfig("VolSE"), 0);
}

TEST_F(Holder, TheHostBindsIntoTheRootTable) {
    // The hook is read while a VM opens, so it is set before the holder is made again. Index -1
    // reaches the root table, which is on top at that moment. The hook is cleared afterwards
    // because the host object outlives this test.
    embedding_host().bind_api = [](HSQUIRRELVM v) { Veltra(v).BindInt(-1, "FromHost", 7); };
    holder.reset();
    holder.emplace();
    embedding_host().bind_api = nullptr;
    EXPECT_EQ(number("FromHost"), 7);
}

TEST_F(Holder, StoredCodeResultsAndLogs) {
    struct Case {
        const char* code;
        int result;
        std::vector<std::string> log;
    };
    // Floats are cut toward zero (-2.7 gives -2) and held to the int range (1e20 gives
    // 2147483647). Bools, strings and code without a return give 0. An error the script catches
    // leaves no log, and neither does an uncaught throw of null, though that one ends with 0.
    const Case cases[] = {
        {"return 3;", 3, {}},
        {"return 2.7;", 2, {}},
        {"return -2.7;", -2, {}},
        {"return 1e20;", 2147483647, {}},
        {"return true;", 0, {}},
        {"return \"7\";", 0, {}},
        {"local x = 1;", 0, {}},
        {"try { throw \"x\"; } catch (e) {} return 1;", 1, {}},
        {"function boom() { throw \"bang\"; }\nboom(); return 1;",
         0,
         {"error on: src boom(1)", "Veltra::Call: bang"}},
        {"throw null;", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        buffer_io code;
        vm().Compile(code, "src", c.code);
        test::LogCapture log;
        // Compile leaves the position behind the stored code, so it is moved back before Call
        // reads from it.
        code.seek(0);
        const SQInteger before = top();
        EXPECT_EQ(vm().Call(code), c.result);
        EXPECT_EQ(top(), before);
        EXPECT_EQ(log.lines(), c.log);
    }
}

TEST_F(Holder, CompileErrorsAreStoredAsTheirText) {
    test::LogCapture log;
    buffer_io code;
    vm().Compile(code, "main[16]", "return (;");
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_THAT(lines[1], StartsWith("Veltra::Compile: "));
    // 17 is the length of the prefix "Veltra::Compile: "; the rest is the compiler's own message,
    // which the other checks reuse instead of fixing its wording.
    const std::string description = lines[1].substr(17);
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(lines[0], "compile error: main[16](1) " + description);
    const std::string stored = test::bytes_of(code);
    // Failed code is stored as a string record: a four-byte tag, one length byte, then the
    // message. Calling it later finds no closure, logs that and gives 0.
    EXPECT_EQ(stored.substr(0, 5), std::string("\x10\x00\x00\x08", 4) + char(description.size()));
    EXPECT_EQ(stored.substr(5), description);
    log.clear();
    code.seek(0);
    EXPECT_EQ(vm().Call(code), 0);
    EXPECT_THAT(log.lines(), ElementsAre(StartsWith("Veltra::Call: ")));
}

TEST_F(Holder, CallsWithArgumentArrays) {
    run("function Join(a, i) { local s = a.len() + \":\"; foreach (x in a) s += x + \",\";"
        " s += i.len() + \":\"; foreach (x in i) s += x + \",\"; ::got <- s; return i.len(); }"
        "function Args(a) { ::got <- a.len() + \":\" + (a.len() > 1 ? a[1] : \"\"); return 9; }");
    const SQInteger before = top();
    buffer_io join;
    test::push_value(vm(), "Join");
    vm().WriteValue(join);
    sq_poptop(vm().vm());
    join.seek(0);
    // Each list arrives as one script array. Join sees three items, the middle one empty, and
    // builds "3:a,,b,", then adds "2:x,y," and returns the second length, 2.
    EXPECT_EQ(vm().CallWithArgs(join, {"a", "", "b"}, {"x", "y"}), 2);
    EXPECT_EQ(text("got"), "3:a,,b,2:x,y,");
    buffer_io args;
    test::push_value(vm(), "Args");
    vm().WriteValue(args);
    sq_poptop(vm().vm());
    args.seek(0);
    // The 1 reports that the call succeeded; the 9 returned by Args is dropped.
    EXPECT_EQ(vm().CallWithArgsNoResult(args, {"p", "q"}), 1);
    EXPECT_EQ(text("got"), "2:q");
    EXPECT_EQ(top(), before);
}

SQInteger signature_of_call(HSQUIRRELVM v) {
    const std::string letters = Veltra(v).Signature();
    sq_pushstring(v, letters.c_str(), -1);
    return 1;
}

TEST_F(Holder, SignatureHasOneLetterPerType) {
    vm().Func(1, "sig", &signature_of_call);
    run("class K { function f(s, i) { return ::sig(this, s, i); } }");
    // The first letter is the call's this: the root table for ::sig(...), but the instance when
    // sig.call names one, which gives "xsi".
    EXPECT_EQ(text("K().f(\"s\", 1)"), "txsi");
    EXPECT_EQ(text("(function() { return ::sig.call(K(), \"s\", 1); })()"), "xsi");

    HSQUIRRELVM v = vm().vm();
    Veltra::Section section(v);
    // Emptying the stack, root table included, leaves just the values pushed below in the
    // signature.
    sq_settop(v, 0);
    run("function gen() { yield 1; }");
    const char* const values[] = {
        "null",  "true",           "1", "1.5",         "\"s\"", "[]",  "gen",
        "gen()", "newthread(gen)", "K", "K.weakref()", "{}",    "K()", "print"};
    for (const char* value : values) test::push_value(vm(), value);
    sq_newuserdata(v, 4);
    sq_pushuserpointer(v, nullptr);
    // A native closure such as print gives a zero byte, so the expected string needs its length of
    // 16 spelled out; otherwise it would end after 13 letters.
    EXPECT_EQ(vm().Signature(), std::string("obifsacgvyrtx\0up", 16));
}

SQInteger long_error(HSQUIRRELVM v) { return Veltra(v).Error("%s", std::string(300, 'e').c_str()); }

TEST_F(Holder, ErrorTextIsCutTo255Bytes) {
    vm().Func(1, "long_error", &long_error);
    // The 300-byte message arrives in the script's catch with 255 bytes, so the cut takes place
    // before the error is raised.
    EXPECT_EQ(number("(function() { try { long_error(); } catch (e) { return e.len(); } })()"),
              255);
}

TEST_F(Holder, PrintIsOneBoundedLineOfDebugOutput) {
    sq_setprintfunc(vm().vm(), &Veltra::Print);
    test::LogCapture log;
    // The 5000 characters come out as one line of 2047, and the rest is dropped instead of running
    // into the next print.
    run("local s = \"\"; for (local i = 0; i < 5000; i++) s += \"p\"; print(s); print(\"x\");");
    EXPECT_THAT(log.lines(), ElementsAre(std::string(2047, 'p'), "x"));
}

}  // namespace
