// The system's open and save dialogs for choosing one file, with the filters and default
// extension the game asks for. Built on the stack for one dialog.
#pragma once
#include <string>
#include <vector>

#include "platform/win/win.h"

class FileDialog {
public:
    // `default_extension` without the dot; empty for none.
    FileDialog(std::string title, std::string default_extension);

    void AddFilter(const std::string& description, const std::string& pattern);
    // Each description and its pattern followed by a zero byte, then one more zero byte.
    std::string BuildFilter() const;
    // `path` in: the initial folder and name; out: the chosen file. False, `path` unchanged,
    // when cancelled, and without a dialog when the initial path is 4096 bytes or more. A Save
    // dialog asks before overwriting; an Open one takes only an existing file.
    bool Show(HWND owner, std::string& path, bool save);

private:
    std::string title_;
    std::string default_extension_;
    std::vector<std::string> descriptions_;
    std::vector<std::string> patterns_;
};
