/*
 * Puts fake zenity and kdialog shell scripts on PATH and compares what they receive, and what
 * ShowFileDialog makes of their answers, with fixed expectations. A test describes the dialog with
 * SaveRequest, installs a script with Tool and can read the logged arguments back with Args. Paths
 * in requests and results pass through engine(), while the scripts exchange plain filesystem paths
 * and UTF-8 text. The headless test uses no script: its answers come from a file named in the
 * environment, and the calls are checked through a trace file.
 */
#include "platform/dialog/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/support/engine_path.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using test::engine;

class Dialogs : public ::testing::Test {
protected:
    // docs has to exist as well as bin, because a save into a missing folder is refused.
    void SetUp() override {
        platform::headless::restart();
        std::filesystem::create_directories(bin());
        std::filesystem::create_directories(docs());
    }
    // The test body's ScopedEnv objects are destroyed before this runs, so the restart does not
    // see the headless variables that a test set.
    void TearDown() override { platform::headless::restart(); }

    std::filesystem::path bin() const { return dir_.path() / "bin"; }
    std::filesystem::path docs() const { return dir_.path() / "docs"; }

    // A fake tool: writes each argument on its own line (NUL-free) to <name>.args, then prints
    // `answer` and exits with `status`. A question (--question / --warningyesno) answers
    // `question_status`.
    void Tool(const std::string& name, const std::string& answer, int status = 0,
              int question_status = 0) {
        // The log is appended to, so several runs add up, each closed by a "---" line. The
        // question branch exits before the answer is printed and looks at the first argument
        // alone. The answer and the log path stand inside single quotes, so neither may contain
        // one.
        std::string script =
            "#!/bin/sh\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
            (dir_.path() / (name + ".args")).string() +
            "'\n"
            "echo --- >> '" +
            (dir_.path() / (name + ".args")).string() +
            "'\n"
            "case \"$1\" in --question|--warningyesno) exit " +
            std::to_string(question_status) +
            ";; esac\n"
            "printf '%s\\n' '" +
            answer + "'\nexit " + std::to_string(status) + "\n";
        auto path = dir_.write("bin/" + name, script);
        chmod(path.c_str(), 0755);
    }

    // A tool that was not run has no log, which reads as an empty list. An argument with a line
    // break in it would come back as two entries.
    std::vector<std::string> Args(const std::string& name) const {
        std::ifstream in(dir_.path() / (name + ".args"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    platform::FileDialogRequest SaveRequest(const std::string& title) const {
        platform::FileDialogRequest request;
        request.save = true;
        request.title = title;
        request.initial_folder = engine(docs());
        request.initial_name = "data1.sav";
        request.filters = {{"セーブデータ(*.sav)", "*.sav"}};
        request.default_extension = "sav";
        request.flags = 0x8080E;
        return request;
    }

    // GoogleTest builds a new fixture object for each test, so logs and scripts do not carry over
    // from one test to the next.
    test::TempDir dir_;
};

TEST_F(Dialogs, ZenityGetsEveryTextAsOneArgument) {
    // With bin as the whole of PATH, a zenity installed on the machine cannot be picked up. The
    // script still starts, since it names /bin/sh by its full path.
    test::ScopedEnv path("PATH", bin().c_str());
    Tool("zenity", (docs() / "game").string());
    // The leading dash, space, quotes, command substitution and backticks arrive unchanged if the
    // title is joined to "--title=" and no shell parses it.
    const std::string title = "-x \"q\"; $(touch pwned) `id`";
    auto chosen = platform::ShowFileDialog(SaveRequest(title));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, engine(docs() / "game.sav"));  // the default extension was added
    // The filter is spelled as a u8 literal because narrow literals are CP932 in this build: the
    // request holds CP932 and the tool must get UTF-8.
    std::vector<std::string> expected = {
        "--file-selection",
        "--save",
        "--confirm-overwrite",
        "--title=" + title,
        "--filename=" + (docs() / "data1.sav").string(),
        reinterpret_cast<const char*>(u8"--file-filter=セーブデータ(*.sav) | *.sav"),
        "---",
    };
    EXPECT_EQ(Args("zenity"), expected);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "pwned"));
}

TEST_F(Dialogs, OpenNeedsAnExistingFileAndSaveAnExistingFolder) {
    test::ScopedEnv path("PATH", bin().c_str());
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // dialog looks for it.
    std::ofstream(docs() / "old.sav") << "x";
    struct Case {
        const char* name;
        bool save;
        std::filesystem::path answer;
        int status;
        std::optional<std::string> expected;
    };
    // For "old" the default extension is tried and docs/old.sav is found; "missing.sav" and the
    // folder itself are refused although the tool exited with 0. In the last case the tool prints
    // a usable name but exits with 1, and the status decides.
    const Case cases[] = {
        {"open an existing file", false, docs() / "old.sav", 0, engine(docs() / "old.sav")},
        {"open without the extension", false, docs() / "old", 0, engine(docs() / "old.sav")},
        {"open a missing file", false, docs() / "missing.sav", 0, std::nullopt},
        {"open a folder", false, docs(), 0, std::nullopt},
        {"save in a missing folder", true, docs() / "nope/new.sav", 0, std::nullopt},
        {"save a new name", true, docs() / "new.sav", 0, engine(docs() / "new.sav")},
        {"the tool cancelled", true, docs() / "new.sav", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tool("zenity", c.answer.string(), c.status);
        platform::FileDialogRequest request = SaveRequest("t");
        request.save = c.save;
        request.flags = c.save ? 0x8080E : 0x8100C;
        EXPECT_EQ(platform::ShowFileDialog(request), c.expected);
    }
}

TEST_F(Dialogs, AnAddedExtensionThatExistsIsAskedAboutOnce) {
    test::ScopedEnv path("PATH", bin().c_str());
    std::ofstream(docs() / "old.sav") << "x";
    // The tool confirms overwriting just for the name it returns, "old", which does not exist. The
    // name after the extension is added, old.sav, does exist, so a second run has to ask about it;
    // status 1 there turns the whole dialog into a cancel.
    Tool("zenity", (docs() / "old").string(), 0, 1);  // "no, do not overwrite"
    EXPECT_FALSE(platform::ShowFileDialog(SaveRequest("t")).has_value());
    // Read before the script is installed again for the "yes" run, whose question would go into
    // the same log.
    std::vector<std::string> args = Args("zenity");
    int questions = 0;
    for (const auto& a : args) questions += a == "--question";
    EXPECT_EQ(questions, 1);
    bool asked_by_name = false;
    for (const auto& a : args)
        asked_by_name |= a == reinterpret_cast<const char*>(
                                  u8"--text=old.sav は既に存在します。上書きしますか?");
    EXPECT_TRUE(asked_by_name);
    Tool("zenity", (docs() / "old").string(), 0, 0);  // "yes"
    EXPECT_EQ(platform::ShowFileDialog(SaveRequest("t")), engine(docs() / "old.sav"));
}

TEST_F(Dialogs, KdialogIsTheFallbackAndNeitherToolCancels) {
    test::ScopedEnv path("PATH", bin().c_str());
    // No zenity script exists here, so the search moves on to kdialog. Its filter puts the pattern
    // before the label, the reverse of zenity's order.
    Tool("kdialog", (docs() / "k.sav").string());
    platform::FileDialogRequest request = SaveRequest("t");
    EXPECT_EQ(platform::ShowFileDialog(request), engine(docs() / "k.sav"));
    std::vector<std::string> expected = {
        "--getsavefilename", (docs() / "data1.sav").string(),
        reinterpret_cast<const char*>(u8"*.sav|セーブデータ(*.sav)"), "--title=t", "---"};
    EXPECT_EQ(Args("kdialog"), expected);

    std::filesystem::remove(bin() / "kdialog");
    // The reason lets a caller tell a missing tool from a user who cancelled.
    std::string failure;
    EXPECT_FALSE(platform::ShowFileDialog(request, &failure).has_value());
    EXPECT_EQ(failure, "no file dialog available");
}

TEST_F(Dialogs, AnswersWithoutACp932FormCancelWithTheReason) {
    test::ScopedEnv path("PATH", bin().c_str());
    // The folder exists and the name already ends in .sav, so the emoji is the one thing that can
    // make this answer fail.
    std::filesystem::path odd = docs() / u8"\U0001F600.sav";
    Tool("zenity", odd.string());
    std::string failure;
    EXPECT_FALSE(platform::ShowFileDialog(SaveRequest("t"), &failure).has_value());
    EXPECT_EQ(failure, "the chosen name has no CP932 form");
    // A plain cancel has no reason.
    Tool("zenity", "", 1);
    // The same string still holds the previous reason, so this also checks that a call clears it.
    EXPECT_FALSE(platform::ShowFileDialog(SaveRequest("t"), &failure).has_value());
    EXPECT_EQ(failure, "");
}

TEST_F(Dialogs, HeadlessAnswersComeFromTheScriptAndAreTraced) {
    auto answers = dir_.write("answers.txt", "answer " + (docs() / "s1").string() + "\ncancel\n");
    auto trace = dir_.path() / "trace.txt";
    test::ScopedEnv dialog("RUVIMA_HEADLESS_DIALOG", answers.c_str());
    test::ScopedEnv trace_env("RUVIMA_HEADLESS_TRACE", trace.c_str());
    test::ScopedEnv path("PATH", bin().c_str());  // no tools: they must not be needed
    // SetUp restarted the headless state before these variables were set, so it has to start again
    // to work with them.
    platform::headless::restart();
    platform::FileDialogRequest request = SaveRequest("title");
    EXPECT_EQ(platform::ShowFileDialog(request), engine(docs() / "s1.sav"));
    EXPECT_FALSE(platform::ShowFileDialog(request).has_value());
    EXPECT_FALSE(platform::ShowFileDialog(request).has_value());  // the answers ran out
    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "0 dialog save title=\"title\" initial=\"" + engine(docs() / "data1.sav") +
                            "\" filter=\"セーブデータ(*.sav)|*.sav\" ext=sav -> \"" +
                            engine(docs() / "s1.sav") + "\"");
    // "-> cancel" is nine characters long.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 9), "-> cancel");
}

}  // namespace
