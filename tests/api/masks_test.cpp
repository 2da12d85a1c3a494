/*
 * Passes wrong arguments to the global script functions and to class methods, and checks that the
 * VM itself turns each call down. Both tests walk a table of calls, run each one as a statement
 * and hand its error to refused_by_parameter_check, so an error raised by a handler fails the
 * test. As the refusal comes first, calls such as QuitGame(1) can stand in the table without
 * ending the run.
 */
#include <gtest/gtest.h>

#include "tests/api/script_api_fixture.h"

namespace {

using Masks = test::ScriptApi;

// Each call breaks its function's mask or count, so the VM refuses it before its handler, and
// so before any service, runs.
TEST_F(Masks, EveryGlobalFunctionRefusesWrongArguments) {
    // Some entries have the wrong number of arguments and others the wrong type. Sleep(1.5) is of
    // the second kind: a float is not accepted where an integer is.
    const char* calls[] = {
        "title(1)",         "def(\"G1\")",     "wait(\"x\")",       "data()",
        "ini(1)",           "str2num(null)",   "sound(1)",          "event(\"x\")",
        "Sleep(1.5)",       "AccessFlag()",    "PlayVoice(2)",      "StopVoice(1)",
        "FadeVoice(1)",     "IsPlayVoice(1)",  "MuteBGM(1)",        "RestoreVolume(1)",
        "RestoreScreen(1)", "PlayMusic()",     "StopMusic(1)",      "VolumeMusic()",
        "AssignImage(1)",   "ClearImage(1)",   "SwitchSkip(1)",     "SwitchAuto(1)",
        "InSkip(1)",        "InAuto(1)",       "InRestore(1)",      "CancelSkip(1)",
        "CancelAuto(1)",    "Save(1, 2)",      "Load(\"f\")",       "SaveState(1)",
        "LoadState(1)",     "SavePath(1)",     "SaveDialog(\"t\")", "ScriptName(1)",
        "ScriptPage(1)",    "IsReaded(\"s\")", "ResetGame(1)",      "QuitGame(1)",
        "ScriptReset(1)",   "ScriptEval(1)",
    };
    // Pins the length of the table, so adding or dropping an entry means changing this number too.
    EXPECT_EQ(std::size(calls), 42u);
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        // A call that runs through gives an empty error, which the check below does not accept
        // either, so a mask that is too loose fails here.
        const std::string error = error_of(std::string(call) + ";");
        EXPECT_TRUE(test::refused_by_parameter_check(error)) << error;
    }
    EXPECT_FALSE(truth("InRestore()"));  // none of them reached the game
}

TEST_F(Masks, ClassMethodsRefuseWrongArguments) {
    // The receivers are real instances, which leaves the argument as the only thing that can be
    // refused.
    run("s <- Sprite(2, 2); sc <- Screen(); m <- Spots(); p <- Spot(); g <- Glyph(); t <- "
        "Timer();");
    // In the _set entries "x" and "Size" are valid names, so it is the float value that is turned
    // down. Images("btn") must succeed before its Load(1) can be refused.
    const char* calls[] = {
        "s.Create(1)",
        "s.Destroy(1)",
        "s.Screen(1)",
        "s.Copy(1)",
        "s.Load()",
        "s.SaveFile()",
        "s.LoadFile(1, 2)",
        "s.Draw()",
        "s.Blt(1)",
        "s.Clear(1)",
        "s.Fill(\"x\")",
        "s.FillRect(1, 2)",
        "s.Base(1)",
        "s.Snap(1)",
        "s.Reduction()",
        "s._set(\"x\", 1.5)",
        "sc.Clear(1)",
        "sc.Render(1)",
        "sc.Commit(1)",
        "sc.Draw()",
        "sc.Fill(\"x\")",
        "sc.FillRect(1)",
        "sc.BaseFast(1)",
        "sc.Snap(1)",
        "sc.Update(1)",
        "m.Load(1)",
        "m.Remove(null)",
        "m.Bind(1, 1)",
        "m.Draw(1, \"x\")",
        "m.Add(1)",
        "m.Check(\"x\")",
        "m.GetPosH()",
        "m.GetPosV(\"x\")",
        "m.VisibleAll(1)",
        "m.EnableAll(1)",
        "m.ActiveAll(1)",
        "m.Visible()",
        "m.Enable(\"x\")",
        "m.Active(1, 1)",
        "m.SwitchMode(1)",
        "m.AddSprite(1)",
        "m._get(null)",
        "p.Move(1)",
        "p._get(1)",
        "p._set(\"x\", 1.5)",
        "g.Print(1)",
        "g.Build(1)",
        "g.Build2(\"x\")",
        "g._set(\"Size\", 1.5)",
        "g._get(1)",
        "t.Reset(1)",
        "t.Get(1)",
        "Images()",
        "Images(\"btn\").Load(1)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        const std::string error = error_of(std::string(call) + ";");
        EXPECT_TRUE(test::refused_by_parameter_check(error)) << error;
    }
}

}  // namespace
