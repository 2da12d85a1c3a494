/*
 * Picks a folder that accepts new files and builds save paths in it. FindSaveFolder walks the
 * candidates in order, and IsWritableFolder tests each by creating a probe file. SavePath keeps
 * the answer in save_folder, so later calls skip the search until forget_save_folder empties it.
 */
#include "game/save_path.h"

#include <cerrno>
#include <optional>

#include "base/fs.h"
#include "base/path.h"
#include "game/game_main.h"
#include "platform/files/known_folders.h"
#include "platform/files/os_path.h"
#include "platform/files/probe_file.h"

namespace {

constexpr const char* kProbeName = ".____testdata____";
constexpr int kProbeRetries = 9;
constexpr const char* kDataFolderName = "ZUDOVE";

std::optional<std::string> save_folder;

enum class Probe { made, taken, refused };

Probe probe(const std::string& folder, const std::string& name) {
    std::optional<std::string> os = platform::os_path(path_join(folder, name), true);
    if (!os) return Probe::refused;
    if (platform::create_probe_file(*os)) return Probe::made;
    // Only a name clash is worth another name; any other error rules the folder out.
    return errno == EEXIST ? Probe::taken : Probe::refused;
}

// The folder as the system gives it, else after asking for it to be made.
std::optional<std::string> data_candidate(std::optional<std::string> (*lookup)(bool)) {
    std::optional<std::string> folder = lookup(false);
    if (!folder) folder = lookup(true);
    if (!folder) return std::nullopt;
    return path_join(*folder, kDataFolderName);
}

}  // namespace

std::string MyDocumentsPath() { return platform::DocumentsDir().value_or(""); }

bool IsWritableFolder(const std::string& path) {
    if (!fs_is_directory(path) && !fs_make_directory(path)) return false;
    // Ten names at most: suffix 0 gives the bare name, 1 to 9 append the digit; if all are taken
    // the folder counts as not writable.
    for (int suffix = 0; suffix <= kProbeRetries; ++suffix) {
        Probe result = probe(path, kProbeName + (suffix ? std::to_string(suffix) : ""));
        if (result != Probe::taken) return result == Probe::made;
    }
    return false;
}

std::string FindSaveFolder() {
    std::string beside_program = path_join(path_directory(fs_module_path()), "save");
    if (IsWritableFolder(beside_program)) return beside_program;
    for (auto lookup : {platform::LocalDataDir, platform::RoamingDataDir}) {
        std::optional<std::string> candidate = data_candidate(lookup);
        if (candidate && IsWritableFolder(*candidate)) return *candidate;
    }
    return ".";
}

std::string GameMain::SavePath(const std::string& name) {
    // The search runs even for a name with a directory part, which is then returned unchanged.
    if (!save_folder) save_folder = FindSaveFolder();
    if (path_file_name(name) == name) return path_join(*save_folder, name);
    return name;
}

void forget_save_folder() { save_folder.reset(); }
