// Whole runs that reach the game core's services only through scripts: event codes read after
// waiting, skip mode under Ctrl and focus, the "Screen" setting, state saves through script
// files, the read history over two runs and the save dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/api/game_check.h"
#include "tests/game/event_points.h"
#include "tests/support/text.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using WaitedCheck = test::GameCheck;

// A boot script's SaveConfig that counts its calls.
constexpr char kCountedSaves[] = "saves <- 0; function SaveConfig() { ::saves++; }";

std::string le32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += char(value >> (8 * i));
    return out;
}

// "/a/b" as the engine spells it: "\a\b" (the temporary folders are plain ASCII).
std::string engine_path(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::vector<std::string> lines_with(const std::vector<std::string>& lines,
                                    const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

TEST_F(WaitedCheck, EventCodesOfScriptedInputReadAfterEachWait) {
    std::vector<std::string> expected;
    for (const test::EventPoint& point : test::event_points())
        if (point.event) expected.push_back(std::to_string(point.event));
    Boot(kCountedSaves);
    // Alt+Return, the last point, switches to full screen and writes the setting back.
    Block(R"(while (Config.Screen != 1) { wait(-1); local e = event(); if (e != 0) P(e); }
P("screen " + Config.Screen + " saves " + saves);)");
    expected.push_back("screen 1 saves 1");
    const test::ApiRun run = Run(test::event_points_input());
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAreArray(expected));
    EXPECT_THAT(run.errors, IsEmpty());
}

// Losing the focus lets go of the keys, and a Ctrl pressed while another window has the focus
// does not skip until the focus comes back.
TEST_F(WaitedCheck, CtrlSkipsOnlyWhileTheWindowHasTheFocus) {
    Block(R"(P("idle " + InSkip());
SwitchAuto(); wait(-1);
P("ctrl " + InSkip() + " auto " + InAuto());
SwitchSkip(); wait(-1);
P("unfocused latched " + InSkip()); CancelSkip(); P("unfocused " + InSkip());
wait(-1); P("pressed unfocused " + InSkip());
wait(-1); P("refocused " + InSkip());
wait(-1); P("released " + InSkip());)");
    const test::ApiRun run =
        Run("100 keydown CONTROL\n200 focus off\n300 keydown CONTROL\n400 focus on\n"
            "500 keyup CONTROL\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines,
                ElementsAre("idle false", "ctrl true auto false", "unfocused latched true",
                            "CANCEL", "unfocused false", "pressed unfocused false",
                            "refocused true", "released false"));
}

TEST_F(WaitedCheck, RestoreScreenEntersFullScreenInTheModeTheSettingAsksFor) {
    struct Case {
        int setting;
        const char* mode;  // nullptr: stays a window
    } cases[] = {{0, nullptr}, {1, "mode=1280x720"}, {2, "mode=1920x1200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Boot("Config.Screen = " + std::to_string(c.setting) + ";");
        Block("RestoreScreen();");
        test::ApiRunSettings settings;
        settings.environment = {"RUVIMA_HEADLESS_DESKTOP=1920x1200"};
        settings.trace = true;
        const test::ApiRun run = Run(settings);
        EXPECT_EQ(run.status, 0);
        const std::vector<std::string> switches = lines_with(run.trace, " fullscreen on ");
        if (!c.mode) {
            EXPECT_THAT(switches, IsEmpty());
            continue;
        }
        ASSERT_EQ(switches.size(), 1u);
        EXPECT_THAT(switches[0], HasSubstr(c.mode));
    }
}

// The first run saves with L0 x = 5 and loads it back over x = 1; the load resumes at the
// command that saved, which a global (kept outside the state) tells from the first time.
constexpr char kRoundTrip[] = R"(.var L0 x
.var G0 loads
?x = 5
.system
if (var.loads == 0) { local f = file(SavePath("a.sav"), "wb"); P("saved " + SaveState(f)); }
else P("resumed " + var.x);
.end
.system
if (var.loads == 0) { var.loads = 1; var.x = 1; local f = file(SavePath("a.sav"), "rb"); P("loaded " + LoadState(f) + " " + var.x + " " + InRestore()); }
.end
.say end
.quit
)";

TEST_F(WaitedCheck, StateSavesRoundTripThroughScriptFiles) {
    Write("script/main.txt", kRoundTrip);
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines,
                ElementsAre("saved true", "loaded true 5 true", "resumed 5", "end"));
    EXPECT_THAT(run.errors, IsEmpty());
    const std::string saved = SaveFile("a.sav");
    ASSERT_GT(saved.size(), 8008u);
    EXPECT_EQ(saved.substr(0, 4), "RUVI");
    EXPECT_EQ(saved.substr(4, 4), le32(5));
    EXPECT_EQ(saved.substr(8004, 4), "RUVI");
    // The stack: "start", which called "main".
    EXPECT_THAT(saved.substr(8008, 10), test::BytesAre(le32(2) + "\x05start"));
    EXPECT_THAT(saved.substr(8018), HasSubstr("\x04main"));
}

TEST_F(WaitedCheck, DamagedStateSavesAnswerFalseAndChangeNothing) {
    Write("script/main.txt", kRoundTrip);
    ASSERT_EQ(Run().status, 0);
    const std::string good = SaveFile("a.sav");
    ASSERT_EQ(good.substr(8008, 10), le32(2) + "\x05start");
    // The first stack entry renamed.
    const auto renamed = [&good](const std::string& name) {
        return good.substr(0, 8012) + char(name.size()) + name + good.substr(8018);
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty.sav", ""},
        {"short.sav", "RUVI" + std::string(4000, '\0')},
        {"magic.sav", "RUVI" + std::string(8000, '\x01') + "XXXX"},
        {"depth.sav", good.substr(0, 8008) + le32(0xFFFFFFFF) + good.substr(8012)},
        {"name.sav", renamed("nothere")},
        {"outside.sav", renamed("..\\..\\outside")},
        {"pc.sav", good.substr(0, 8018) + le32(0x7FFFFFFF) + good.substr(8022)},
    };
    // The scenario name that climbs out of the game folder meets a FIFO there.
    ASSERT_EQ(mkfifo((game().parent_path() / "outside.txt").c_str(), 0600), 0);
    std::string names;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        Write(std::string("save/") + c.name, c.bytes);
        names += std::string(names.empty() ? "" : ", ") + "\"" + c.name + "\"";
        expected.push_back(std::string(c.name) + " false 1 true");
    }
    expected.push_back("still-main");
    Write("script/main.txt", ".var L0 x\n?x = 1\n.system\nforeach (n in [" + names +
                                 "]) { var.x = 1; local f = file(SavePath(n), \"rb\"); P(n + \" \" "
                                 "+ LoadState(f) + \" \" + var.x + \" \" + InRestore()); }\n"
                                 ".end\n.say still-main\n.quit\n");
    const test::ApiRun run = Run();
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.stderr_lines, ElementsAreArray(expected));
}

TEST_F(WaitedCheck, TheReadHistoryOfOneNameLastsOverRuns) {
    Block(R"(P(IsReaded("a", 3)); P(IsReaded("a", 3));)");
    const test::ApiRun first = Run();
    EXPECT_EQ(first.status, 0);
    EXPECT_THAT(first.stderr_lines, ElementsAre("false", "true"));
    const test::ApiRun second = Run();
    EXPECT_EQ(second.status, 0);
    EXPECT_THAT(second.stderr_lines, ElementsAre("true", "true"));
    EXPECT_THAT(SaveFile("static.sav"), EndsWith(test::from_hex("01 61 03000000 03000000 00")));
}

TEST_F(WaitedCheck, SaveDialogGivesTheChosenPathWithItsExtension) {
    const std::string folder = game().string();
    Write("answers.txt", "answer " + folder + "/new\ncancel\nanswer " + folder + "/kept.sav\n");
    Block(R"(P(SaveDialog("keep", "data01.sav")); P("[" + SaveDialog("keep", "data01.sav") + "]");
P(SaveDialog("keep", "data02.sav"));)");
    test::ApiRunSettings settings;
    settings.environment = {"RUVIMA_HEADLESS_DIALOG=" + folder + "/answers.txt"};
    settings.trace = true;
    const test::ApiRun run = Run(settings);
    EXPECT_EQ(run.status, 0);
    const std::string chosen = engine_path(folder);
    EXPECT_THAT(run.stderr_lines, ElementsAre(chosen + "\\new.sav", "[]", chosen + "\\kept.sav"));
    const std::vector<std::string> asked = lines_with(run.trace, " dialog save ");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_THAT(asked[0], EndsWith("-> \"" + chosen + "\\new.sav\""));
    EXPECT_THAT(asked[1], EndsWith("-> cancel"));
    EXPECT_THAT(asked[2], HasSubstr("\\data02.sav\" filter="));
}

}  // namespace
