// The game services: the pump and its flags, skip and auto, the "Screen" setting, nested
// scenario runs, reset and quit.
#include <string>
#include <vector>

#include "base/error.h"
#include "game/game_core.h"
#include "game/game_main.h"
#include "game/game_script.h"
#include "game/game_window.h"
#include "game/resources.h"
#include "platform/time/clock.h"
#include "platform/win/window.h"
#include "scenario/command.h"
#include "tests/game/game_core_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Kept at namespace scope because the commands take plain function pointers, and a lambda that
// captures cannot become one. It outlives a single test, so SetUp empties it.
std::vector<std::string> notes;

// A command of one word that hands the word to its action when it runs.
class WordCommand : public ScriptCommand {
public:
    // The object registers its own address, so the commands below are globals that last as long as
    // the program.
    WordCommand(const char* name, void (*action)(const std::string&)) : action_(action) {
        Register(name, this);
    }
    // Compile stores the word in the emitted parameters, and Execute gets it back when the line
    // runs. A command without a word stores an empty one.
    void Compile(Context& context, Arg& arg) override {
        Param param;
        param["word"].text = arg.empty() ? std::string() : arg[0];
        context.Emit(param);
    }
    void Execute(Instance&, Param& param) override { action_(param["word"].text); }

private:
    void (*action_)(const std::string&);
};

// "note WORD" records the word; "eval FILE" runs the file to its end from inside the running
// command, as scripts do.
WordCommand note_command("note", [](const std::string& word) { notes.push_back(word); });
WordCommand eval_command("eval",
                         [](const std::string& file) { GameMain::ScriptEval(file.c_str()); });

class GameServices : public test::GameCoreTest {
protected:
    void SetUp() override {
        GameCoreTest::SetUp();
        notes.clear();
    }
};

void post_command(HWND hwnd, WORD code) {
    // The low word is the code, which the pump turns into the event; a high word of 1 marks an
    // accelerator key in WM_COMMAND.
    platform::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(code, 1), 0);
}

TEST_F(GameServices, QuitIsStickyAndLeavesTheInputState) {
    OpenWindow();
    platform::PostQuitMessage(0);
    EXPECT_FALSE(GameMain::Pump(0, false));
    // A resetting pump would normally clear this event and the restore flag, and the command
    // posted next would replace it. Neither happens, because after a quit Pump returns false and
    // leaves both alone.
    GameMain::SetEvent(0x77);
    post_command(game_window().hwnd, 0xFF01);
    EXPECT_FALSE(GameMain::Pump(0, true));
    EXPECT_FALSE(GameMain::Pump(-1, true));
    EXPECT_EQ(GameMain::GetEvent(), 0x77);
    EXPECT_TRUE(GameMain::InRestore());
}

TEST_F(GameServices, AResetPumpClearsTheEventAndTheRestoreFlagFirst) {
    OpenWindow();
    struct Case {
        bool reset;
        bool posted;
        uint16_t event;
        bool restore;
    } cases[] = {
        {false, false, 0x55, true},
        {true, false, 0, false},
        {true, true, 0xFF03, false},
    };
    for (const Case& c : cases) {
        GameMain::SetEvent(0x55);
        // Called only to set the restore flag. The WM_CLOSE it also posts is taken out again
        // below, or the pump would close the window.
        GameMain::QuitGame();
        MSG msg;
        ASSERT_TRUE(platform::PeekMessage(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
        if (c.posted) post_command(game_window().hwnd, 0xFF03);
        EXPECT_TRUE(GameMain::Pump(0, c.reset));
        // Compared as 16 bits without sign: in a signed 16-bit type 0xFF03 would read as -253. In
        // the last row the posted event survives because the clearing comes before the messages
        // are handled.
        EXPECT_EQ(uint16_t(GameMain::GetEvent()), c.event);
        EXPECT_EQ(GameMain::InRestore(), c.restore);
    }
}

TEST_F(GameServices, WithinOnePumpTheLastEventWins) {
    OpenWindow();
    post_command(game_window().hwnd, 0xFF01);
    // The highest code is posted in the middle, so the result shows that order decides, not the
    // size of the code.
    post_command(game_window().hwnd, 0xFF06);
    post_command(game_window().hwnd, 0xFF03);
    EXPECT_TRUE(GameMain::Pump(0, true));
    EXPECT_EQ(uint16_t(GameMain::GetEvent()), 0xFF03);
}

TEST_F(GameServices, TheCursorIsAskedOnlyWhenWindowed) {
    SetInput("100 move 300 200\n");
    Restart();
    OpenWindow();
    // The pump with -1 waits until the scripted move at 100 ms has arrived.
    ASSERT_TRUE(GameMain::Pump(-1, false));
    ASSERT_EQ(GameMain::MouseX(), 300);
    GameWindowI& window = game_window();
    struct Case {
        bool full_screen;
        int x, y;
    } cases[] = {{true, 5, 6}, {false, 300, 200}};
    for (const Case& c : cases) {
        window.full_screen = c.full_screen;
        // The message says 5,6 while the cursor stays at 300,200. In full screen the message is
        // believed; in a window the cursor is asked, and the message's coordinates have no effect.
        platform::PostMessage(window.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
        ASSERT_TRUE(GameMain::Pump(0, false));
        EXPECT_EQ(GameMain::MouseX(), c.x) << c.full_screen;
        EXPECT_EQ(GameMain::MouseY(), c.y) << c.full_screen;
    }
    window.full_screen = false;
}

// A pump with no wait moves the virtual clock on by 1 ms; a resetting one only when nothing was
// presented since the previous resetting pump, so a loop presenting each frame keeps its pace.
TEST_F(GameServices, IdlePumpsMoveTheVirtualClockOn) {
    OpenWindow();  // its first present came before this resetting pump
    struct Step {
        const char* what;
        // The last three steps show that a plain pump does not use up the memory of a present: it
        // adds 1, and the resetting pump after it still adds 0. After the earlier present, the
        // first reset adds 0 and the second 1.
        uint32_t added;
    } steps[] = {
        {"plain", 1}, {"reset", 1},    {"reset", 1}, {"present", 16}, {"reset", 0},
        {"reset", 1}, {"present", 16}, {"plain", 1}, {"reset", 0},
    };
    for (const Step& step : steps) {
        uint32_t before = platform::tick_ms();
        std::string what = step.what;
        if (what == "present")
            GameMain::Present();
        else
            GameMain::Pump(0, what == "reset");
        EXPECT_EQ(platform::tick_ms() - before, step.added) << what;
    }
}

TEST_F(GameServices, CtrlOverTheActiveWindowSkipsAndEndsBothModes) {
    // With Ctrl down and the window active, InSkip returns true and clears both modes. In the
    // other rows it returns the latched skip mode and changes nothing.
    struct Case {
        bool ctrl, active;
        const char* mode;  // the latched mode before the call
        bool result, skip_after, auto_after;
    };
    const Case cases[] = {
        {false, false, "", false, false, false},    {false, true, "", false, false, false},
        {false, false, "skip", true, true, false},  {false, true, "skip", true, true, false},
        {false, false, "auto", false, false, true}, {false, true, "auto", false, false, true},
        {true, false, "", false, false, false},     {true, true, "", true, false, false},
        {true, false, "skip", true, true, false},   {true, true, "skip", true, false, false},
        {true, false, "auto", false, false, true},  {true, true, "auto", true, false, false},
    };
    for (bool ctrl : {false, true}) {
        // The key is never released, so each headless run has one fixed Ctrl state. The SHIFT run
        // gives the waiting pump an event at the same time without Ctrl.
        SetInput(ctrl ? "100 keydown CONTROL\n" : "100 keydown SHIFT\n");
        Restart();
        OpenWindow();
        ASSERT_TRUE(GameMain::Pump(-1, false));
        ASSERT_EQ(platform::IsKeyDown(VK_CONTROL), ctrl);
        for (const Case& c : cases) {
            if (c.ctrl != ctrl) continue;
            SCOPED_TRACE(std::string(ctrl ? "ctrl " : "") + (c.active ? "active " : "") + c.mode);
            // The previous case may have left a mode latched, so both are cancelled before this
            // one's is set.
            GameMain::CancelSkip();
            GameMain::CancelAuto();
            if (std::string(c.mode) == "skip") GameMain::SwitchSkip();
            if (std::string(c.mode) == "auto") GameMain::SwitchAuto();
            game_window().active = c.active;
            EXPECT_EQ(GameMain::InSkip(), c.result);
            game_window().active = false;  // so that reading the flags back ignores Ctrl
            EXPECT_EQ(GameMain::InSkip(), c.skip_after);
            EXPECT_EQ(GameMain::InAuto(), c.auto_after);
        }
    }
}

TEST_F(GameServices, CancelIsTracedOnlyWhenSkipModeEnds) {
    test::LogCapture log;
    GameMain::CancelSkip();
    GameMain::SwitchAuto();
    EXPECT_TRUE(log.empty());
    // Switching to skip ends auto without a message, while switching from skip to auto ends skip
    // and logs the single "CANCEL". The calls above ended no skip mode and logged nothing.
    GameMain::SwitchSkip();
    EXPECT_FALSE(GameMain::InAuto());
    GameMain::SwitchAuto();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"CANCEL"});
    EXPECT_FALSE(GameMain::InSkip());
    EXPECT_TRUE(GameMain::InAuto());
}

// The aspect mode is set before full screen is entered: the picture is placed once, in the
// mode that fits a 16:10 desktop when asked for.
TEST_F(GameServices, TheScreenSettingPicksWindowOrFullScreen) {
    struct Case {
        int setting;  // -1: no such key
        bool full_screen, aspect_mode;
        const char* mode;
    } cases[] = {
        {0, false, false, nullptr},        {1, true, false, "mode=1280x720"},
        {2, true, true, "mode=1920x1200"}, {3, false, false, nullptr},
        {-1, false, false, nullptr},
    };
    // Set before the Restart in the loop, so that each run starts with this desktop.
    test::ScopedEnv desktop("RUVIMA_HEADLESS_DESKTOP", "1920x1200");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Restart();
        OpenWindow();
        RunScript(c.setting >= 0 ? "Config <- { Screen = " + std::to_string(c.setting) + " };"
                                 : "Config <- { Movie = 1 };");
        // Setting 1 asks for a mode of the picture's own size, and setting 2 for the desktop's
        // size with the aspect mode on. An unknown value or a missing key keeps the window.
        GameMain::RestoreScreen();
        GameWindowI& window = game_window();
        EXPECT_EQ(window.full_screen, c.full_screen);
        EXPECT_EQ(window.aspect_mode, c.aspect_mode);
        std::vector<std::string> switches;
        for (const auto& line : Trace())
            if (line.find(" fullscreen on ") != std::string::npos) switches.push_back(line);
        if (!c.mode) {
            EXPECT_TRUE(switches.empty());
            continue;
        }
        // Exactly one switch is allowed, so entering full screen a second time to apply the aspect
        // mode would fail.
        ASSERT_EQ(switches.size(), 1u);
        EXPECT_NE(switches[0].find(c.mode), std::string::npos) << switches[0];
    }
}

class ScriptEval : public GameServices {
protected:
    void SetUp() override {
        GameServices::SetUp();
        Write("script/outer.txt", ".note outer\n.call inner\n.note outer-end\n");
        Write("script/inner.txt", ".note inner\n");
        Write("script/quits.txt", ".note before\n.quit\n.note after\n");
        Write("script/raises.txt", ".call nothere\n.note after\n");
        Write("script/evals.txt", ".note first\n.eval inner\n.note last\n");
        MountPacks();
    }
};

TEST_F(ScriptEval, ReturnsWhenTheFirstFileEndsLeavingTheRestForTheMainLoop) {
    // "outer" notes its name and calls "inner", which runs above it. The call returns when "inner"
    // ends, the first file to do so, with "outer" still loaded and its last line unrun.
    GameMain::ScriptEval("outer");
    EXPECT_EQ(notes, (std::vector<std::string>{"outer", "inner"}));
    ASSERT_EQ(game_script().instances().size(), 1u);
    EXPECT_EQ(game_script().instances()[0]->name(), "outer");
    game_script().Step();
    EXPECT_EQ(notes.back(), "outer-end");
}

// The nested steps run the evaluated file above the one whose command is still executing; that
// one then goes on with its next line.
TEST_F(ScriptEval, RunsInsideAStepOfTheFileThatAskedForIt) {
    game_script().Load("evals");
    // Step returns false when nothing is left to run, which ends the loop.
    while (game_script().Step()) {
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"first", "inner", "last"}));
    EXPECT_TRUE(game_script().instances().empty());
}

TEST_F(ScriptEval, ReturnsOnAStateChange) {
    // The ".quit" sets the restore flag, and that stops the nested run before "after" is noted,
    // even though the file has lines left and no window is open.
    GameMain::ScriptEval("quits");
    EXPECT_EQ(notes, std::vector<std::string>{"before"});
    EXPECT_TRUE(GameMain::InRestore());
}

TEST_F(ScriptEval, AStepThatRaisesClosesTheWindowAndStaysInside) {
    OpenWindow();
    // An error raised by a step is caught inside ScriptEval: the window is already destroyed on
    // return, and the next pump reports the end of the game.
    EXPECT_NO_THROW(GameMain::ScriptEval("raises"));
    EXPECT_EQ(game_window().hwnd, nullptr);
    EXPECT_FALSE(GameMain::Pump(0, false));
}

TEST_F(ScriptEval, AFileThatCannotBeReadRaisesBeforeAnyStep) {
    // Here the evaluated file itself cannot be read; unlike an error from one of its steps, this
    // one reaches the caller.
    EXPECT_THROW(GameMain::ScriptEval("nothere"), std::runtime_error);
    EXPECT_TRUE(game_script().instances().empty());
}

TEST_F(ScriptEval, ResetGameWithoutTitleRaisesAndLeavesTheFlagClear) {
    // The title is loaded before the flag is set, so a failed reset does not leave the game marked
    // as changing state.
    EXPECT_THROW(GameMain::ResetGame(), std::runtime_error);
    EXPECT_FALSE(GameMain::InRestore());
    Write("script/title.txt", ".note title\n");
    GameMain::ResetGame();
    EXPECT_TRUE(GameMain::InRestore());
    ASSERT_EQ(game_script().instances().size(), 1u);
    EXPECT_EQ(game_script().instances()[0]->name(), "title");
}

TEST_F(ScriptEval, QuitGamePostsACloseAndSetsTheFlag) {
    OpenWindow();
    GameMain::QuitGame();
    EXPECT_TRUE(GameMain::InRestore());
    MSG msg;
    // The filter 0, 0 takes whatever message comes first, so this relies on OpenWindow having
    // drained the queue. The close is only posted: the window still exists, and its handle can be
    // compared.
    ASSERT_TRUE(platform::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, game_window().hwnd);
}

}  // namespace
