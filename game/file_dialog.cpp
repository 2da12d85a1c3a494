/*
 * Collects a title, filters and a default extension and turns them into one request to the
 * platform's file dialog. AddFilter grows descriptions_ and patterns_ together, so one index names
 * a pair in both lists. Show splits the caller's path into folder and name, and writes it back
 * only when a file was chosen.
 */
#include "game/file_dialog.h"

#include <optional>

#include "base/path.h"
#include "platform/dialog/file_dialog.h"

namespace {

// The system's file-name buffer, terminating zero included.
constexpr size_t kPathCapacity = 4096;

// A save may name a new file, so only the folder has to exist.
constexpr DWORD kSaveFlags = platform::OFN_EXPLORER | platform::OFN_PATHMUSTEXIST |
                             platform::OFN_NOCHANGEDIR | platform::OFN_HIDEREADONLY |
                             platform::OFN_OVERWRITEPROMPT;
constexpr DWORD kOpenFlags = platform::OFN_EXPLORER | platform::OFN_FILEMUSTEXIST |
                             platform::OFN_NOCHANGEDIR | platform::OFN_HIDEREADONLY;

}  // namespace

FileDialog::FileDialog(std::string title, std::string default_extension)
    : title_(std::move(title)), default_extension_(std::move(default_extension)) {}

void FileDialog::AddFilter(const std::string& description, const std::string& pattern) {
    descriptions_.push_back(description);
    patterns_.push_back(pattern);
}

std::string FileDialog::BuildFilter() const {
    std::string filter;
    for (size_t i = 0; i < descriptions_.size(); ++i) {
        filter += descriptions_[i];
        filter += '\0';
        filter += patterns_[i];
        filter += '\0';
    }
    // The zero bytes count in the length: "Save" with "*.sav" gives 4 + 1 + 5 + 1 + 1 = 12.
    // Without filters the result is one zero byte.
    filter += '\0';
    return filter;
}

// The platform shows its dialogs above the game window itself.
bool FileDialog::Show(HWND, std::string& path, bool save) {
    // The terminating zero needs a place too, so 4095 bytes is the longest path accepted.
    if (path.size() >= kPathCapacity) return false;
    platform::FileDialogRequest request;
    request.save = save;
    request.title = title_;
    request.initial_folder = path_directory(path);
    request.initial_name = path_file_name(path);
    for (size_t i = 0; i < descriptions_.size(); ++i)
        request.filters.emplace_back(descriptions_[i], patterns_[i]);
    request.default_extension = default_extension_;
    request.flags = save ? kSaveFlags : kOpenFlags;
    std::optional<std::string> chosen = platform::ShowFileDialog(request);
    if (!chosen) return false;
    path = *chosen;
    return true;
}
