/*
 * Runs scenario lines in which a command holds script code, or names a file of it, and opens a
 * switch on the result. Code is compiled when the lines are loaded and run when the scenario
 * reaches it, so compile messages come before run-time ones in the log. The records show which
 * branch was taken, and the log shows which source position a failure was reported under.
 */
#include "squirrel/system_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "squirrel/squirrel_unit.h"
#include "tests/squirrel/scripted_scenario.h"
#include "tests/support/log_capture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class SystemCommandRun : public test::ScriptedScenario {};

TEST_F(SystemCommandRun, BlockResultsOpenASwitchAndFailuresAreLogged) {
    system_files["empty"] = "";
    test::LogCapture log;
    run({".system",
         "return 3;",
         ".case 3",
         ".rec three",
         ".end",  // 1-5
         ".system",
         "return true;",
         ".case 0",
         ".rec zero",
         ".end",  // 6-10
         ".system",
         "return 2.7;",
         ".case 2",
         ".rec two",
         ".end",  // 11-15
         ".system",
         "return (;",
         ".end",  // 16-18
         ".system",
         "function boom() { throw \"bang\"; }",
         "boom(); return 1;",  // 19-21
         ".case 0",
         ".rec boom0",
         ".end",  // 22-24
         ".system",
         "try { throw \"x\"; } catch (e) {} return 1;",  // 25-26
         ".case 1",
         ".rec one",
         ".end",  // 27-29
         ".system nosuch",
         ".system empty"});  // 30-31
    EXPECT_THAT(records(), ElementsAre("rec(\"three\")", "rec(\"zero\")", "rec(\"two\")",
                                       "rec(\"boom0\")", "rec(\"one\")"));
    // Both compile failures, from 16 and 30, come ahead of the run. Then the code stored for 16
    // fails to run, and boom at 19 throws. The throw gives 0, which is why "boom0" is recorded.
    // Running nosuch and empty adds nothing.
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 6u);
    ASSERT_THAT(lines[1], StartsWith("Veltra::Compile: "));
    const std::string description = lines[1].substr(17);
    EXPECT_EQ(lines[0], "compile error: f[16](1) " + description);
    EXPECT_EQ(lines[2], "SystemCommand::Compile: f[30] nosuch: not found");
    EXPECT_THAT(lines[3], StartsWith("Veltra::Call: "));
    EXPECT_EQ(lines[4], "error on: f[19] boom(1)");
    EXPECT_EQ(lines[5], "Veltra::Call: bang");
}

TEST_F(SystemCommandRun, FilesCompileUnderPositionAndName) {
    system_files["setup"] = "::ran <- 7;";
    system_files["broken"] = "local x = ;";
    test::LogCapture log;
    run({".rec first", ".system setup", ".system broken"});
    EXPECT_EQ(value_text("ran"), "7");
    const std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    // The source name joins the command's position with the file's name; the 1 in parentheses is
    // the line inside that file.
    EXPECT_THAT(lines[0], StartsWith("compile error: f[3] broken(1) "));
    EXPECT_THAT(records(), ElementsAre("rec(\"first\")"));
}

TEST_F(SystemCommandRun, ShiftJisLiteralsKeepTheirTrailBytes) {
    // a lead byte at the very end cannot take the closing quote as its trail byte
    system_files["tail"] = "return \"\x95";
    test::LogCapture log;
    run({".system", "::s <- \"\x95\x5Cn\"; ::t <- \"\x83\x5C\";", ".end", ".system tail"});
    // 95 5C is one two-byte character, so its 5C does not escape the n: three bytes with s[1] = 92
    // make 3 * 100 + 92 = 392. In t, 83 5C likewise leaves the closing quote in force.
    EXPECT_EQ(value_text("s.len() * 100 + s[1]"), "392");
    EXPECT_EQ(value_text("t.len()"), "2");
    EXPECT_THAT(log.lines(),
                ElementsAre("compile error: f[4] tail(1) unfinished string",
                            "Veltra::Compile: unfinished string", StartsWith("Veltra::Call: ")));
}

TEST_F(SystemCommandRun, ResultGoesToTheInstanceThatRanEvenAfterALoad) {
    host.add_lines("g", {".rec g"});
    // load_other() drops "f" while its block is still running. The 5 must not open a switch in
    // "g", and nothing later in "f" runs, so the only record comes from "g".
    run({".system", "load_other(); return 5;", ".case 5", ".rec after5", ".end", ".rec after"});
    EXPECT_THAT(records(), ElementsAre("rec(\"g\")"));
}

TEST_F(SystemCommandRun, EngineErrorsReachTheScenarioStepPastScriptCatch) {
    test::LogCapture log;
    EXPECT_THROW(
        run({".system", "try { raise_engine_error(); } catch (e) { ::caught <- 1; } return 0;",
             ".end"}),
        std::runtime_error);
    EXPECT_THAT(log.lines(), ElementsAre("decoder: damaged picture"));
    // The script's catch block did not run: the engine error unwinds through the script to the
    // caller of run().
    EXPECT_EQ(value_text("\"caught\" in getroottable()"), "false");
    // the VM goes on working
    run({".system", "return 4;", ".case 4", ".rec vm-ok", ".end"});
    EXPECT_THAT(records(), ElementsAre("rec(\"vm-ok\")"));
}

TEST_F(SystemCommandRun, WithoutAVmTheCodeGivesZero) {
    // Compiling and running both happen without a VM here, and the result of 0 still selects a
    // case.
    holder.reset();
    run({".system", "return 3;", ".case 0", ".rec none", ".end"});
    EXPECT_THAT(records(), ElementsAre("rec(\"none\")"));
}

TEST_F(SystemCommandRun, RegistersOncePerProcess) {
    test::LogCapture log;
    // The fixture's constructor has called this already, so both calls are repeats and must pass
    // without a log line.
    init_system_command();
    init_system_command();
    EXPECT_THAT(log.lines(), IsEmpty());
}

}  // namespace
