/*
 * Turns an engine path into an OS path in stages: take off the root, split the CP932 text, convert
 * each component, then look for the result on disk. The exact spelling is tried first with a
 * single lookup; only when it is missing does a walk list folders and match names by ASCII case.
 * The result is a path to try, not a promise that something exists there.
 */
#include "platform/files/os_path.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cp932/cp932.h"
#include "platform/files/fs.h"
#include "platform/text/cp932_convert.h"

namespace platform {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

struct Components {
    std::vector<std::string_view> parts;
    bool ends_with_separator = false;
};

// Splits at separators character by character; empty components (doubled or trailing
// separators) are dropped.
Components split_components(std::string_view path) {
    Components result;
    size_t begin = 0;
    size_t i = 0;
    while (i < path.size()) {
        if (is_separator(path[i])) {
            if (i > begin) result.parts.push_back(path.substr(begin, i - begin));
            // The next component starts after the separator, so a second separator right behind it
            // finds nothing to add: "a//b" gives "a" and "b".
            begin = ++i;
            result.ends_with_separator = true;
        } else {
            // A lead byte takes its trail byte along, so 0x83 0x5C passes as one character and not
            // as an end of component. A lead byte at the very end counts alone, which keeps i
            // within the text.
            i += (cp932_is_lead(uint8_t(path[i])) && i + 1 < path.size()) ? 2 : 1;
            result.ends_with_separator = false;
        }
    }
    if (i > begin) result.parts.push_back(path.substr(begin, i - begin));
    return result;
}

std::string append_component(const std::string& folder, const std::string& name) {
    // An empty folder means a relative path; putting "/" before the name would make it absolute.
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Bytes of non-ASCII UTF-8 characters lie above this range, so they must match exactly.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool equal_folding_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

// The first name of `folder`, in byte order, that equals `name` ignoring ASCII case.
std::optional<std::string> folded_match(const std::string& folder, const std::string& name) {
    auto entries = directory_entries(folder.empty() ? "." : folder);
    if (!entries) return std::nullopt;
    // The system's order is not fixed, so sorting makes the choice repeatable: of "A.txt" and
    // "a.TXT", "A.txt" wins because 'A' sorts before 'a'.
    std::sort(entries->begin(), entries->end());
    for (const std::string& entry : *entries)
        if (equal_folding_ascii(entry, name)) return entry;
    return std::nullopt;
}

}  // namespace

std::string game_folder() {
    std::string folder;
    const char* configured = std::getenv("RUVIMA_GAME_DIR");
    if (configured && *configured) {
        folder = configured;
    } else {
        folder = program_path();
        size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? "." : folder.substr(0, slash);
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // A program directly under the root, such as "/game", leaves nothing before its slash, so the
    // empty string stands for "/" here.
    if (folder.empty()) folder = "/";
    return folder;
}

std::optional<std::string> os_path(std::string_view engine_path, bool for_create) {
    std::string root;
    std::string_view rest = engine_path;
    // What follows the colon is taken relative to the game folder with or without a separator,
    // since empty components are dropped: "G:data" and "G:\data" give the same path.
    if (rest.size() >= 2 && (rest[0] == 'G' || rest[0] == 'g') && rest[1] == ':') {
        root = game_folder();
        rest.remove_prefix(2);
    } else if (!rest.empty() && is_separator(rest[0])) {
        root = "/";
    }

    // Converting before joining keeps trail bytes out of the separator search for good.
    Components components = split_components(rest);
    std::vector<std::string> names;
    for (std::string_view part : components.parts) {
        // A zero byte would end the path early in the C calls, which would then act on a shorter
        // name.
        if (part.find('\0') != std::string_view::npos) return std::nullopt;
        std::string name;
        if (!cp932_to_utf8(part, name)) return std::nullopt;
        names.push_back(std::move(name));
    }

    // A trailing separator stays, so that the system insists on a folder as it would here.
    const char* folder_mark = (!names.empty() && components.ends_with_separator) ? "/" : "";

    std::string exact = root;
    for (const std::string& name : names) exact = append_component(exact, name);
    // With no components only the root is left, and there is nothing to match.
    if (names.empty() || name_exists(exact)) return exact + folder_mark;

    std::string resolved = root;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string candidate = append_component(resolved, names[i]);
        // A new file keeps the caller's spelling: creating "SAVE.DAT" beside "save.dat" does not
        // turn into the old name, though its parent folders are still matched.
        bool keep_as_given = for_create && i + 1 == names.size();
        if (keep_as_given || name_exists(candidate)) {
            resolved = std::move(candidate);
            continue;
        }
        std::optional<std::string> match = folded_match(resolved, names[i]);
        if (!match) {
            // Nothing below a missing folder can be matched, so the remaining names are joined
            // unchanged.
            for (size_t j = i; j < names.size(); ++j)
                resolved = append_component(resolved, names[j]);
            return resolved + folder_mark;
        }
        // The walk goes on from the name on disk: for "Data/BG" stored as "data/bg", the second
        // search lists "data".
        resolved = append_component(resolved, *match);
    }
    return resolved + folder_mark;
}

}  // namespace platform
