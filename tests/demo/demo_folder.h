// Fresh game folders of the demo for runs: the files the manifest (demo/CONTENT.md) places
// loose in the game folder, copied from the assembled build/demo/game, and a program linked in
// as "ruvima". Never a copy of the whole folder, which a player's run may have changed.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace test {

// The files of `content_md`'s tables whose "Where" column says "loose", in table order.
std::vector<std::string> demo_loose_files(const std::filesystem::path& content_md);

// Makes `folder` anew (anything there is removed) from `built_game`, with `program` as
// folder/ruvima: a hard link, or a copy where linking fails. Throws std::runtime_error naming
// a listed file that the build does not have.
void assemble_demo_folder(const std::filesystem::path& content_md,
                          const std::filesystem::path& built_game,
                          const std::filesystem::path& program,
                          const std::filesystem::path& folder);

}  // namespace test
