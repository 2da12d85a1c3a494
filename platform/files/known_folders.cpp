/*
 * Finds the user's folders from environment variables and the user-dirs.dirs file. The search
 * works on UTF-8 OS paths, because the system calls need them, and engine_form converts only the
 * folder finally chosen. The two data folders share data_dir, which can also create them, while
 * DocumentsDir only looks for what is there.
 */
#include "platform/files/known_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/text/cp932_convert.h"

namespace platform {
namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool is_dir(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p with mode 0700 for every folder made.
bool make_dirs(const std::string& path) {
    if (is_dir(path)) return true;
    // Starting at 1 skips the leading slash. "/a/b" yields "/a", then the whole path once no slash
    // is left, so parents are made before children.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        // EEXIST is accepted because another process may make the folder between the check and
        // mkdir; if the name is a plain file, a later step or the final is_dir reports failure.
        if (!part.empty() && !is_dir(part) && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos) break;
    }
    return is_dir(path);
}

std::string home() { return env("HOME"); }

// An XDG variable counts only when it holds an absolute path.
std::string xdg(const char* name, const std::string& fallback) {
    std::string value = env(name);
    return !value.empty() && value[0] == '/' ? value : fallback;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" as user-dirs.dirs writes it: a quoted value that is either
// absolute or starts with $HOME.
std::string documents_from_user_dirs() {
    std::string config = xdg("XDG_CONFIG_HOME", home() + "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    std::string found;
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // The size test comes first because a lone quote would count as both the opening and the
        // closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // Only the whole word $HOME is replaced: "$HOME/Docs" expands, but "$HOMEWORK/Docs" stays
        // as it is and then fails the absolute-path test.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home() + value.substr(5);
        // No break here: a later valid line replaces an earlier one.
        if (!value.empty() && value[0] == '/') found = value;
    }
    return found;
}

std::optional<std::string> data_dir(const std::string& path, bool create) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    if (!is_dir(path) && !(create && make_dirs(path))) return std::nullopt;
    return engine_form(path);
}

}  // namespace

std::optional<std::string> engine_form(const std::string& os_path) {
    std::string cp932;
    if (!utf8_to_cp932(os_path, cp932)) return std::nullopt;
    // Only the bytes of characters are looked at, so a trail byte 0x2F cannot occur: CP932
    // trail bytes start at 0x40.
    for (char& c : cp932)
        if (c == '/') c = '\\';
    return cp932;
}

std::optional<std::string> DocumentsDir() {
    std::string dir = xdg("XDG_DOCUMENTS_DIR", "");
    if (dir.empty()) dir = documents_from_user_dirs();
    // A configured folder that does not exist falls through to the home folder, but one that
    // exists without a CP932 form ends the search with nullopt.
    if (!dir.empty() && is_dir(dir)) return engine_form(dir);
    std::string h = home();
    if (h.empty() || h[0] != '/') return std::nullopt;
    if (is_dir(h + "/Documents")) return engine_form(h + "/Documents");
    return engine_form(h);
}

std::optional<std::string> LocalDataDir(bool create) {
    // With HOME unset the fallback is empty, which data_dir refuses; joining anyway would give
    // "/.local/share" at the root.
    return data_dir(xdg("XDG_DATA_HOME", home().empty() ? "" : home() + "/.local/share"), create);
}

std::optional<std::string> RoamingDataDir(bool create) {
    return data_dir(xdg("XDG_CONFIG_HOME", home().empty() ? "" : home() + "/.config"), create);
}

}  // namespace platform
