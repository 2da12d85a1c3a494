// The one movie of the game window: played into the game picture's place with its own sound,
// polled by the movie command, repainted on expose, stopped by display changes.
#pragma once
#include <memory>

#include "platform/movie/movie.h"
#include "platform/win/win.h"

class XVideo {
public:
    XVideo() = default;
    ~XVideo();
    XVideo(const XVideo&) = delete;
    XVideo& operator=(const XVideo&) = delete;

    // Stops any movie, then plays the engine path `path` into `picture` (client pixels).
    // Raises when the file cannot be opened or decoded, or playback cannot start.
    void Play(HWND window, const char* path, const RECT& picture, bool full_screen);
    // Ends the movie. A full screen turns black; a window gets a repaint.
    void Stop();
    bool IsPlaying();
    // WM_PAINT: true when the movie's picture was shown again (the game then paints nothing).
    bool Paint(HWND window);
    // WM_DISPLAYCHANGE: true when a movie picture is showing.
    bool DisplayModeChanged(HWND window);
    // Main thread: shows the frames that are due.
    void Service();

private:
    std::unique_ptr<platform::MoviePlayer> player_;
    HWND window_ = nullptr;
    bool full_screen_ = false;
};
