#include "squirrel/script_paths.h"

#include <gtest/gtest.h>
#include <sqstdio.h>

#include <filesystem>

#include "sq/stdlib/path_hook.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ScriptPaths, ScriptFilesUseTheEnginePathMapping) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "save");
    test::ScopedEnv game("RUVIMA_GAME_DIR", dir.path().string().c_str());
    use_engine_paths_for_scripts();
    // "G:" is the game folder, "\" separates, a case mismatch finds the existing folder
    SQFILE f = sqstd_fopen("G:\\SAVE\\a.dat", "wb");
    sqstd::set_path_mapping(nullptr);
    ASSERT_NE(f, nullptr);
    sqstd_fclose(f);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "save" / "a.dat"));
}

}  // namespace
