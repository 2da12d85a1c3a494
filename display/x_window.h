// The window that presents the game: it owns the presentation, the movie player and the sound
// device, starts and ends them with the window, switches between windowed and full screen
// (also on Alt+Enter and on maximise), remembers the windowed geometry to go back to, and hands
// mouse positions on in game pixels while the picture is letterboxed. Main thread only.
#pragma once
#include "display/window.h"
#include "display/x_draw.h"
#include "display/x_sound.h"
#include "display/x_video.h"

class XWindow : public Window {
public:
    XWindow() = default;

    // Never raises: a switch that fails ends in windowed mode (the raiser logged why).
    void SetFullScreen(bool on);
    void SetAspectMode(bool on);

    // False when the movie cannot play; its errors stay in the log.
    bool PlayMovie(const char* path);
    void StopMovie();
    bool IsMoviePlaying();
    // Shows the movie's frames for `ms` of clock time; the message queue is left alone.
    void WaitMovie(int ms);

    LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    bool full_screen = false;
    bool aspect_mode = false;
    XDraw draw;
    XVideo video;
    XSound sound;
    DWORD saved_style = 0;
    DWORD saved_ex_style = 0;
    int saved_x = 0;
    int saved_y = 0;
    int saved_width = 0;
    int saved_height = 0;
};
