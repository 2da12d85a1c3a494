/*
 * Answers file queries by turning engine paths into OS paths, asking the platform layer and
 * turning names back into CP932. Listing filters the folder's entries, matches them by character
 * and sorts the result. Text is stepped by character wherever a trail byte could pass for an ASCII
 * one.
 */
#include "base/fs.h"

#include <algorithm>
#include <string_view>

#include "base/path.h"
#include "cp932/cp932.h"
#include "platform/files/fs.h"
#include "platform/files/os_path.h"
#include "platform/text/cp932_convert.h"

namespace {

platform::FileKind kind_of(const std::string& path) {
    std::optional<std::string> os = platform::os_path(path);
    // A path without an OS form counts as missing, so both queries below answer false for it.
    if (!os) return platform::FileKind::missing;
    return platform::file_kind(*os);
}

uint8_t ascii_lower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c - 'A' + 'a') : c; }

// CP932 text cut into characters (one or two bytes each).
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    size_t i = 0;
    while (i < text.size()) {
        // A lead byte at the very end has no partner and counts as a character of its own, which
        // keeps substr and the step inside the text.
        size_t length = (cp932_is_lead(uint8_t(text[i])) && i + 1 < text.size()) ? 2 : 1;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

bool same_character(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.size() == 1) return ascii_lower(uint8_t(a[0])) == ascii_lower(uint8_t(b[0]));
    // Two-byte characters must match exactly: a trail byte may have the value of an ASCII letter,
    // and folding it would equate different characters.
    return a == b;
}

// Wildcard match with backtracking to the last "*": linear for the usual "*.dat" patterns.
bool pattern_matches(std::string_view pattern_text, std::string_view name_text) {
    std::vector<std::string_view> pattern = characters(pattern_text);
    std::vector<std::string_view> name = characters(name_text);
    size_t p = 0, n = 0;
    size_t star = std::string_view::npos, star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == "*") {
            // The star first matches nothing; its place and the name position are kept for a
            // retry.
            star = p++;
            star_name = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == "?" || same_character(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes after it.
            // With "*.dat" and "x.d.dat" the first dot fails at the second one, and the star grows
            // until it covers "x.d".
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == "*") ++p;
    // Pattern left over after the name means no match, so "*.*" does not match a name without a
    // dot.
    return p == pattern.size();
}

bool listed_before(const std::string& a, const std::string& b) {
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        uint8_t x = ascii_lower(uint8_t(a[i])), y = ascii_lower(uint8_t(b[i]));
        // Compared unsigned, so bytes from 0x80 up sort after ASCII. Letters fold to lower case,
        // which puts "_" before them.
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Reached only when the names differ at most in case: "A.dat" comes before "a.dat".
    return a < b;
}

}  // namespace

bool fs_is_file(const std::string& path) { return kind_of(path) == platform::FileKind::regular; }

bool fs_is_directory(const std::string& path) {
    return kind_of(path_remove_backslash(path)) == platform::FileKind::directory;
}

bool fs_make_directory(const std::string& path) {
    std::optional<std::string> os = platform::os_path(path_remove_backslash(path), true);
    return os && platform::make_directory(*os);
}

std::vector<std::string> fs_list_files(const std::string& folder, const std::string& pattern) {
    // Joined and cut again, so a folder part inside the pattern moves to the folder that is
    // searched.
    std::string search = path_join(folder, pattern);
    std::string name_pattern = path_file_name(search);
    std::string search_folder = search.substr(0, search.size() - name_pattern.size());
    std::vector<std::string> found;
    if (name_pattern.empty()) return found;
    std::optional<std::string> os_folder = platform::os_path(search_folder);
    if (!os_folder) return found;
    // An empty OS folder stands for the current one; the substitute also keeps base.back() valid
    // below.
    std::string base = os_folder->empty() ? "." : *os_folder;
    auto entries = platform::directory_entries(base);
    if (!entries) return found;
    if (base.back() != '/') base += '/';
    for (const std::string& entry : *entries) {
        if (entry[0] == '.') continue;
        // The engine reads a backslash as a folder separator: such a name cannot be opened.
        if (entry.find('\\') != std::string::npos) continue;
        // Asked with the entry's own UTF-8 name, before the conversion, since that is the name the
        // system knows.
        if (platform::file_kind(base + entry) == platform::FileKind::directory) continue;
        std::string name;
        if (!platform::utf8_to_cp932(entry, name)) continue;
        if (pattern_matches(name_pattern, name)) found.push_back(std::move(name));
    }
    std::sort(found.begin(), found.end(), listed_before);
    return found;
}

std::string fs_module_path() {
    std::string program = platform::program_path();
    // Without a slash rfind gives npos, which wraps to 0 when 1 is added, so the whole text is the
    // name.
    std::string utf8_name = program.substr(program.rfind('/') + 1);
    std::string name;
    // A program file name without a CP932 form keeps its bytes; only its folder matters.
    if (!platform::utf8_to_cp932(utf8_name, name)) name = utf8_name;
    return "G:\\" + name;
}
