// File dialogs through the desktop's own tool (zenity, else kdialog), run as a child process
// with an argument vector and never through a shell. Texts and paths come and go in engine
// form (CP932, backslashes); the tool sees UTF-8.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/win.h"

namespace platform {

// The dialog flags the game passes (values of the Win32 OPENFILENAME flags).
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

struct FileDialogRequest {
    bool save = false;
    std::string title;           // CP932
    std::string initial_folder;  // engine form
    std::string initial_name;    // CP932, may be a pattern such as "*.sav"
    std::vector<std::pair<std::string, std::string>> filters;  // (description, pattern "*.a;*.b")
    std::string default_extension;                             // without the dot; empty for none
    DWORD flags = 0;
};

// The chosen file in engine form, or nullopt for a cancel. While the tool runs the window is
// repainted, input is dropped and a close request is kept for afterwards. A cancel that was
// not the user's choice (no dialog tool, an answer with no engine form) puts the reason in
// `failure`.
std::optional<std::string> ShowFileDialog(const FileDialogRequest& request,
                                          std::string* failure = nullptr);

}  // namespace platform
