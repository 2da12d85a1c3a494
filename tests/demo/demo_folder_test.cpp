// The demo runs' game folders: exactly the manifest's loose files, byte for byte as built, and
// the program; a folder played in before comes back clean.
#include "tests/demo/demo_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/demo/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> files_below(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DemoFolder, TheManifestNamesTheLooseFilesOfTheGameFolder) {
    // The table rows of the files beside the program; packed files are not among them.
    EXPECT_EQ(test::demo_loose_files(RUVIMA_DEMO_CONTENT),
              (std::vector<std::string>{"demo.dat", "patch.dat", "lanterns.mkv", "script/extra.txt",
                                        "system/credits.txt"}));
}

TEST(DemoFolder, AFreshFolderHoldsTheListedFilesAsBuiltAndTheProgram) {
    test::TempDir temp;
    const fs::path folder = temp.path() / "game";
    // What a played folder leaves behind goes.
    temp.write("game/ERROR.txt", "old");
    temp.write("game/save/static.sav", "old");
    test::assemble_demo_folder(RUVIMA_DEMO_CONTENT, RUVIMA_DEMO_GAME, RUVIMA_HEADLESS_PROGRAM,
                               folder);
    std::vector<std::string> expected = test::demo_loose_files(RUVIMA_DEMO_CONTENT);
    expected.push_back("ruvima");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_below(folder), expected);
    for (const std::string& name : test::demo_loose_files(RUVIMA_DEMO_CONTENT))
        EXPECT_EQ(test::file_bytes(folder / name),
                  test::file_bytes(fs::path(RUVIMA_DEMO_GAME) / name))
            << name;
    EXPECT_EQ(test::file_bytes(folder / "ruvima"), test::file_bytes(RUVIMA_HEADLESS_PROGRAM));
}

TEST(DemoFolder, AListedFileTheBuildLacksIsNamed) {
    test::TempDir temp;
    temp.write("CONTENT.md",
               "| File | Where | Recipe |\n|---|---|---|\n"
               "| `demo.dat` | loose | pack |\n| `gone.txt` | loose | nothing |\n"
               "| `inside.png` | demo.dat | picture |\n");
    temp.write("built/demo.dat", "pack");
    try {
        test::assemble_demo_folder(temp.path() / "CONTENT.md", temp.path() / "built",
                                   RUVIMA_HEADLESS_PROGRAM, temp.path() / "game");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "the demo build has no gone.txt");
    }
}

}  // namespace
