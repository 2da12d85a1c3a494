// The save folder, save paths and the save dialog.
#include "game/save_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/file_stream.h"
#include "game/file_dialog.h"
#include "game/game_main.h"
#include "platform/files/known_folders.h"
#include "platform/files/os_path.h"
#include "platform/headless/headless.h"
#include "platform/system/trace.h"
#include "tests/game/saves_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/text.h"

namespace {

namespace fs = std::filesystem;
using test::BytesAre;
using test::from_hex;
using Names = std::vector<std::string>;

// Where a file written through SavePath lands.
fs::path written_through_save_path() {
    // Forgotten first, so that SavePath has to choose a folder afresh and sees what the test has
    // changed on disk since the last call.
    forget_save_folder();
    std::string path = GameMain::SavePath("probe.bin");
    { file_out out(path); }
    fs::path os = fs::absolute(platform::os_path(path, true).value());
    fs::path folder = os.parent_path();
    fs::remove(os);
    // Resolves links as root does, so the two compare equal even when the temporary folder is
    // reached through a link.
    return fs::canonical(folder);
}

class SaveFolder : public ::testing::Test {
protected:
    // Puts a plain file where a folder is wanted, so no folder can be made at that path. Whatever
    // was there goes first, a whole tree included, since fopen cannot open a folder for writing.
    void make_file(const fs::path& path) {
        fs::remove_all(path);
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs("keep", file);
        std::fclose(file);
    }

    test::LogCapture log;
    test::GameFolder folder;
    fs::path root = fs::canonical(folder.root());
};

// Each step blocks the folder that won before and leaves the earlier blocks in place, so the order
// shows: save below the game folder, the data folder, the config folder, the current folder. The
// empty listings show that no probe file is left behind.
TEST_F(SaveFolder, TheFirstCandidateThatTakesFilesWins) {
    EXPECT_EQ(written_through_save_path(), root / "game" / "save");
    EXPECT_EQ(test::sorted_names(root / "game" / "save"), Names{});

    make_file(root / "game" / "save");
    EXPECT_EQ(written_through_save_path(), root / "data" / "ZUDOVE");
    EXPECT_EQ(test::sorted_names(root / "data" / "ZUDOVE"), Names{});

    make_file(root / "data");
    EXPECT_EQ(written_through_save_path(), root / "config" / "ZUDOVE");

    make_file(root / "config");
    EXPECT_EQ(written_through_save_path(), root / "game");  // the current folder

    for (const char* file : {"game/save", "data", "config"})
        EXPECT_EQ(folder.read("../" + std::string(file)), "keep") << file;
}

// A write through this link would land in victim. The folder must still win, by way of another
// probe name, with link and target unchanged.
TEST_F(SaveFolder, AProbeNameAlreadyTakenIsLeftAlone) {
    fs::create_directories(root / "game" / "save");
    make_file(root / "victim");
    fs::create_symlink(root / "victim", root / "game" / "save" / ".____testdata____");
    EXPECT_EQ(written_through_save_path(), root / "game" / "save");
    EXPECT_EQ(folder.read("../victim"), "keep");
    EXPECT_TRUE(fs::is_symlink(root / "game" / "save" / ".____testdata____"));

    // With suffixes 1 to 9 and the plain name, ten names are taken. The search then gives this
    // folder up and goes on to the data folder.
    for (int suffix = 1; suffix <= 9; ++suffix)
        fs::create_symlink(root / "victim",
                           root / "game" / "save" / (".____testdata____" + std::to_string(suffix)));
    EXPECT_EQ(written_through_save_path(), root / "data" / "ZUDOVE");
    EXPECT_EQ(folder.read("../victim"), "keep");
    EXPECT_EQ(test::sorted_names(root / "game" / "save").size(), 10u);
}

TEST_F(SaveFolder, BareNamesAreJoinedOthersKept) {
    forget_save_folder();
    std::string base = GameMain::SavePath("");
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(base.back(), '\\');
    struct Case {
        std::string name, path;
    };
    // In code page 932 the second byte of 表 is 5C, the backslash, so a search byte by byte would
    // take that name for a path. A separator or a drive letter, even without a separator as in
    // C:x, keeps the name as given.
    for (const Case& c : {
             Case{"data01.sav", base + "data01.sav"},
             Case{"表.sav", base + "表.sav"},
             Case{"sub\\a.sav", "sub\\a.sav"},
             Case{"C:\\x", "C:\\x"},
             Case{"C:x", "C:x"},
             Case{"/abs/x", "/abs/x"},
         })
        EXPECT_THAT(GameMain::SavePath(c.name), BytesAre(c.path)) << c.name;
}

TEST(FileDialog, FilterInTheSystemsFormat) {
    FileDialog dialog("t", "sav");
    EXPECT_THAT(dialog.BuildFilter(), BytesAre(std::string(1, '\0')));
    dialog.AddFilter("セーブデータ(*.sav)", "*.sav");
    // Each filter is its label and its pattern, both ended by a zero byte, and one more zero ends
    // the list. An empty list is that last zero alone.
    EXPECT_THAT(dialog.BuildFilter(), BytesAre("セーブデータ(*.sav)" + std::string(1, '\0') +
                                               "*.sav" + std::string(2, '\0')));
    dialog.AddFilter("all", "*.*");
    EXPECT_THAT(
        dialog.BuildFilter(),
        BytesAre("セーブデータ(*.sav)" + std::string(1, '\0') + "*.sav" + std::string(1, '\0') +
                 "all" + std::string(1, '\0') + "*.*" + std::string(2, '\0')));
}

TEST_F(SaveFolder, SaveDialogAsksTheSystemAndAddsTheExtension) {
    fs::path documents = root / "documents";
    make_file(documents / "old.sav");
    // One line answers one dialog, in order. The last names a file that does not exist, which an
    // open has to refuse.
    folder.write("../answers.txt", "answer " + (documents / "new").string() + "\n" + "cancel\n" +
                                       "answer " + (documents / "old.sav").string() + "\n" +
                                       "answer " + (documents / "gone.sav").string() + "\n");
    test::ScopedEnv answers("RUVIMA_HEADLESS_DIALOG", (root / "answers.txt").c_str());
    platform::headless::restart();
    std::vector<std::string> traced;
    platform::set_trace_sink([&](const std::string& line) { traced.push_back(line); });
    std::string docs = platform::engine_form(documents.string()).value();

    EXPECT_EQ(GameMain::SaveDialog("保存", "data01.sav"), docs + "\\new.sav");
    EXPECT_EQ(GameMain::SaveDialog("保存", "data01.sav"), "");
    EXPECT_EQ(GameMain::SaveDialog("読込", ""), docs + "\\old.sav");
    EXPECT_EQ(GameMain::SaveDialog("読込", ""), "");  // an Open of a missing file

    // Too long for the dialog: Show gives false, leaves the string alone and traces nothing, which
    // is why four lines are expected below and not five.
    std::string long_path(4096, 'a');
    FileDialog dialog("t", "sav");
    EXPECT_FALSE(dialog.Show(nullptr, long_path, true));
    EXPECT_EQ(long_path, std::string(4096, 'a'));
    platform::set_trace_sink(nullptr);

    ASSERT_EQ(traced.size(), 4u);
    const std::string filter = " filter=\"セーブデータ(*.sav)|*.sav\" ext=sav -> ";
    struct Line {
        std::string kind, title, initial, answer;
    };
    const Line lines[] = {
        {"save", "保存", docs + "\\data01.sav", "\"" + docs + "\\new.sav\""},
        {"save", "保存", docs + "\\data01.sav", "cancel"},
        {"open", "読込", docs + "\\*.sav", "\"" + docs + "\\old.sav\""},
        {"open", "読込", docs + "\\*.sav", "cancel"},
    };
    for (size_t i = 0; i < traced.size(); ++i) {
        std::string expected = "dialog " + lines[i].kind + " title=\"" + lines[i].title +
                               "\" initial=\"" + lines[i].initial + "\"" + filter + lines[i].answer;
        std::string line = traced[i].substr(traced[i].find(' ') + 1);
        EXPECT_EQ(test::cp932_to_utf8(line), test::cp932_to_utf8(expected)) << i;
    }
}

}  // namespace
