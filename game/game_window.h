// GameWindowI: the game window. It adds the keyboard accelerators to XWindow and turns keys
// and mouse buttons into the game's event codes, keeps the mouse position, repaints the screen,
// writes the "Screen" setting back when the display changes, and ends the message loop when it
// is destroyed. Main thread only.
#pragma once
#include "display/x_window.h"

class GameWindowI : public XWindow {
public:
    GameWindowI() = default;
    ~GameWindowI();

    // Builds the accelerators, then creates and shows the 1280x720 window; raises when the
    // window cannot be made.
    void Create();
    // True when the message was one of the accelerators (it then came back as WM_COMMAND).
    bool TranslateAccelerator(MSG* msg);
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HACCEL accelerators_ = nullptr;
};
