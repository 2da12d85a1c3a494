/*
 * Reads the loose file names out of the manifest's tables and builds a game folder from them. The
 * target is emptied first and the program placed last, so an exception on the way leaves a partly
 * filled folder.
 */
#include "tests/demo/demo_folder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test {
namespace {

// The cells of a table row "| a | b | c |", trimmed; none for other lines.
std::vector<std::string> table_cells(const std::string& line) {
    std::vector<std::string> cells;
    if (line.empty() || line[0] != '|') return cells;
    // Without its leading bar, "| `demo.dat` | loose | pack |" gives three cells; the closing bar
    // adds no empty fourth.
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        // A blank cell has no first non-space, and substr(npos) would throw.
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

void place_program(const std::filesystem::path& program, const std::filesystem::path& target) {
    std::error_code error;
    // With an error_code a failed link, as across file systems, does not throw; a failed copy
    // still does.
    std::filesystem::create_hard_link(program, target, error);
    if (error) std::filesystem::copy_file(program, target);
}

}  // namespace

std::vector<std::string> demo_loose_files(const std::filesystem::path& content_md) {
    std::ifstream in(content_md);
    if (!in) throw std::runtime_error("cannot read " + content_md.string());
    std::vector<std::string> files;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells = table_cells(line);
        if (cells.size() < 2 || cells[1] != "loose") continue;
        const std::string& name = cells[0];
        // A lone backtick is both front and back, and size() - 2 would wrap around.
        if (name.size() < 2 || name.front() != '`' || name.back() != '`') continue;
        files.push_back(name.substr(1, name.size() - 2));
    }
    return files;
}

void assemble_demo_folder(const std::filesystem::path& content_md,
                          const std::filesystem::path& built_game,
                          const std::filesystem::path& program,
                          const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const std::string& name : demo_loose_files(content_md)) {
        const std::filesystem::path from = built_game / std::filesystem::path(name);
        if (!std::filesystem::is_regular_file(from))
            throw std::runtime_error("the demo build has no " + name);
        const std::filesystem::path to = folder / std::filesystem::path(name);
        // copy_file makes no parent folders, which a name like "script/extra.txt" needs.
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(from, to);
    }
    place_program(program, folder / "ruvima");
}

}  // namespace test
