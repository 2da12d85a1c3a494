// The window and dialog back ends of a program with no system installed.
#pragma once
#include <string>
#include <vector>

#include "platform/system/backend.h"

namespace platform {

// The back ends a program without a system gets: no display, so windows cannot be made, and
// dialogs are not scripted. Fakes in tests derive from it for what they change.
class NoDisplay : public Backend, public DialogRunner {
public:
    bool CreateNative(HWND, const std::string&, int, int, int, int, std::string&) override;
    void DestroyNative(HWND) override {}
    void ShowNative(HWND, bool) override {}
    void SetTitle(HWND, const std::string&) override {}
    void SetStyle(HWND, DWORD, DWORD) override {}
    void MoveNative(HWND, int, int, int, int) override {}
    bool SetFullScreen(HWND, bool, SIZE*) override { return false; }
    void UndoMaximise(HWND) override {}
    uint64_t NativeId(HWND) override { return 0; }
    SIZE DesktopSize() override { return {1920, 1080}; }
    std::vector<SIZE> DisplayModes() override { return {}; }
    bool CursorClientPos(POINT*) override { return false; }
    void Poll(std::vector<InputEvent>&) override {}
    void Wait(int ms) override;
    void Present(const void*, int, int, int, const RECT&) override {}
    void PresentBlack() override {}
    void ModalPump(bool&) override {}
    int DialogAnswer(std::string&) override { return -1; }
    void IdlePump(bool) override {}
    void Sleep(uint32_t ms) override;
};

}  // namespace platform
