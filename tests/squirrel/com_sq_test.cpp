/*
 * Checks commands that scripts define by assigning functions to `com`. Several tests go through
 * compile_and_run: the stub context feeds words and following lines to Compile, the emitted values
 * are carried into a fresh Param, and Execute calls the function and hands a result to the
 * counting instance. Other tests call the function from script or run whole scenario lines, where
 * built-in commands take part. Redefinitions, errors and a replaced VM are judged by the log, the
 * root table and the instance.
 */
#include "squirrel/com_sq.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/squirrel/scripted_scenario.h"
#include "tests/support/log_capture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The compiler's side as a command sees it, with the lines that follow the command.
class StubContext final : public ScriptCommand::Context {
public:
    explicit StubContext(ScriptCommand::Arg following = {}) : following_(std::move(following)) {}

    std::string Position() override { return "part2[4]"; }
    std::string FileName() override { return "part2"; }
    int32_t Page() override { return 3; }
    // A `com` command takes its items through ReadLines, so a request for a block is an error that
    // fails the test.
    ScriptBlock& BeginBlock() override { throw std::logic_error("no blocks here"); }
    void BeginSwitch() override { ++switches; }
    void ReadBlock(std::string&) override { throw std::logic_error("no blocks here"); }
    void ReadLines(ScriptCommand::Arg& out) override { out = following_; }
    void Emit(ScriptCommand::Param& param) override { emitted = param.values; }

    int switches = 0;
    std::map<uint32_t, ScriptCommand::Any> emitted;

private:
    ScriptCommand::Arg following_;
};

// Stands in for the running scenario and keeps the values passed to SetResult, in order; an empty
// list means that no result was stored.
class CountingInstance final : public ScriptCommand::Instance {
public:
    void Load(const std::string&) override {}
    void Call(const std::string&) override {}
    void Goto(const std::string&) override {}
    int32_t SetResult(int32_t value) override {
        results.push_back(value);
        return value;
    }
    int32_t GetResult() override { return 0; }

    std::vector<int32_t> results;
};

class ComCommands : public test::ScriptedScenario {
protected:
    // Compiles one command line of the named function, then runs it.
    void compile_and_run(const std::string& name, ScriptCommand::Arg words,
                         ScriptCommand::Arg following = {}) {
        StubContext context(std::move(following));
        ComSQ::Function& function = ComSQ::Functions()[name];
        function.Compile(context, words);
        switches = context.switches;
        // Runs between Compile and Execute, so a test can replace the function after the command
        // line has been compiled.
        redefine();
        ScriptCommand::Param param;
        param.values = context.emitted;
        function.Execute(instance, param);
    }

    // The default does nothing but must be callable: an empty std::function would throw when
    // compile_and_run calls it.
    std::function<void()> redefine = [] {};
    int switches = 0;
    CountingInstance instance;
};

TEST_F(ComCommands, ArgumentsArriveAsStringsAndWithoutItemsNothingIsStored) {
    script(
        "com.words = function(args) { local s = args.len() + \":\"; foreach (a in args) s += "
        "\"<\" + a + \">\"; ::got <- s; };");
    compile_and_run("words", {"a", "", "b"});
    EXPECT_EQ(value_text("got"), "3:<a><><b>");
    EXPECT_EQ(switches, 0);
    EXPECT_THAT(instance.results, IsEmpty());
    EXPECT_EQ(CurrentScriptName, "part2");
    EXPECT_EQ(CurrentScriptPage, 3);
}

TEST_F(ComCommands, ItemsOpenASwitchOnTheNumberReturned) {
    script(
        "com.pickone = function(args, items) { ::got <- items.len() + items[0] + items[2];"
        " return 2.5; };");
    compile_and_run("pickone", {}, {"first", "second", "third"});
    EXPECT_EQ(value_text("got"), "3firstthird");
    EXPECT_EQ(switches, 1);
    // The returned 2.5 is stored as the integer 2.
    EXPECT_THAT(instance.results, ElementsAre(2));
}

TEST_F(ComCommands, RestoringKeepsTheResult) {
    script("com.whilerestoring = function(args, items) { return 4; };");
    // While this flag is set, the returned 4 must not reach the instance.
    restoring = true;
    compile_and_run("whilerestoring", {}, {"x"});
    EXPECT_THAT(instance.results, IsEmpty());
}

TEST_F(ComCommands, RedefinitionBetweenCompileAndRunFollowsTheCurrentFunction) {
    // Compiled with two parameters but run with one: the collected item is dropped and no result
    // is stored, because the function present at run time decides.
    script("com.reshaped = function(args, items) { return 2; };");
    redefine = [this] {
        script("com.reshaped = function(args) { ::got <- \"one \" + args[0]; };");
    };
    test::LogCapture log;
    compile_and_run("reshaped", {"w"}, {"item"});
    EXPECT_EQ(value_text("got"), "one w");
    EXPECT_THAT(instance.results, IsEmpty());

    // The reverse case: compiled without items, the two-parameter function gets an empty array, so
    // 10 + 0 is stored.
    script("com.grown = function(args) {};");
    redefine = [this] {
        script("com.grown = function(args, items) { return 10 + items.len(); };");
    };
    compile_and_run("grown", {});
    EXPECT_THAT(instance.results, ElementsAre(10));
    for (const std::string& line : log.lines()) EXPECT_THAT(line, ::testing::HasSubstr("定義済み"));
}

TEST_F(ComCommands, FreeVariablesAreRefusedAtAssignmentAndFailWhenRun) {
    test::LogCapture log;
    script("local y = 3; com.captures = function(args) : (y) { ::got <- y; };");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], StartsWith("Veltra::WriteValue: "));
    // Drops the line from the refused assignment, so the last check sees what the run alone logs.
    log.clear();
    compile_and_run("captures", {});
    EXPECT_THAT(log.lines(), ElementsAre(StartsWith("Veltra::Call: ")));
}

TEST_F(ComCommands, EngineErrorsAreSwallowed) {
    script(
        "com.failing = function(args, items) { try { raise_engine_error(); } catch (e) "
        "{ ::caught <- 1; } ::after <- 1; };");
    test::LogCapture log;
    EXPECT_NO_THROW(compile_and_run("failing", {}, {}));
    EXPECT_THAT(log.lines(), ElementsAre("decoder: damaged picture"));
    EXPECT_THAT(instance.results, IsEmpty());
    // Neither slot exists, so the script's own catch did not receive the engine error and nothing
    // after the try ran.
    EXPECT_EQ(value_text("(\"caught\" in getroottable()) + \" \" + (\"after\" in getroottable())"),
              "false false");
}

TEST_F(ComCommands, ReadingGivesTheFunctionNullForAnIntegerOrAnError) {
    script("com.readable = function(args) { return \"r\" + args[0]; }; com.number = 5;");
    EXPECT_EQ(value_text("com.readable([\"q\"])"), "rq");
    // The assigned 5 is not handed back: reading the integer gives null.
    EXPECT_EQ(value_text("com.number == null"), "true");
    EXPECT_EQ(value_text("(function() { try { local f = com.never; return \"read\"; } catch (e) "
                         "{ return \"error\"; } })()"),
              "error");
    EXPECT_EQ(value_text("(function() { try { return com._get(\"never\"); } catch (e) "
                         "{ return e; } })()"),
              "unknown command never");
    test::LogCapture log;
    EXPECT_THROW(ScriptCommand::Find("number"), std::runtime_error);
}

TEST_F(ComCommands, ScenarioLinesRunTheCommandsScriptsDefined) {
    script(
        "com.msg = function(args) { ::got <- \"one\"; };"
        "com.choose = function(args, items) { ::items <- items.len() + items[0] + items[1] "
        "+ items[2]; return 2; };");
    test::LogCapture log;
    script(
        "com.msg = function(args) { ::got <- \"two \" + args.len() + args[0] + args[1]; };"
        "com.rec = function(args) { ::got <- \"script rec\"; };");
    EXPECT_THAT(log.lines(), ElementsAre("「msg」は定義済みコマンド", "「rec」は定義済みコマンド"));
    // `.choose` collects the lines up to the next command, leaving out the comment and the empty
    // line, so it gets three items. Its result 2 selects `.case 2`. The built-in `rec` runs
    // although a script assigned that name, while `msg` uses the later definition.
    run({".msg a b", ".choose", "first", ";c", "", "second", "third", ".case 2", ".rec picked2",
         ".case", ".rec other", ".end", ".rec builtin"});
    EXPECT_EQ(value_text("got"), "two 2ab");
    EXPECT_EQ(value_text("items"), "3firstsecondthird");
    EXPECT_THAT(records(), ElementsAre("rec(\"picked2\")", "rec(\"builtin\")"));
}

TEST_F(ComCommands, ResultGoesToTheInstanceThatRanEvenAfterALoad) {
    // The function still returns 1 after load_other(), but the line of "g" is the sole record: the
    // result does not make `.case 1` of the earlier lines run.
    script("com.loadnow = function(args, items) { load_other(); return 1; };");
    host.add_lines("g", {".rec g"});
    run({".loadnow", ".case 1", ".rec one", ".end"});
    EXPECT_THAT(records(), ElementsAre("rec(\"g\")"));
}

TEST_F(ComCommands, AFreshVmForgetsEveryFunction) {
    script("com.forgotten = function(args) { ::got <- 1; };");
    holder.reset();
    holder.emplace();
    EXPECT_EQ(
        value_text("(function() { try { return com.forgotten; } catch (e) { return e; } })()"),
        "the index 'forgotten' does not exist");
    test::LogCapture log;
    // The C++ side is asked for the name again after the VM was replaced; it must log a failed
    // call and not run the old function.
    compile_and_run("forgotten", {});
    EXPECT_EQ(value_text("\"got\" in getroottable()"), "false");
    EXPECT_THAT(log.lines(), ElementsAre(StartsWith("Veltra::Call: ")));
}

}  // namespace
