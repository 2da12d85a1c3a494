// Puts the game's picture on the screen: 1:1 at the top-left of the window, or in full screen
// letterboxed into a desktop-sized window, and maps full-screen mouse points back to game pixels.
// Main thread only.
#pragma once
#include "display/geometry.h"
#include "display/pixel_view.h"
#include "image/image.h"
#include "platform/win/win.h"

class XDraw {
public:
    XDraw() = default;

    void Init(HWND window, int game_width, int game_height);
    // Enters (or re-enters) full screen; raises when there is no window or it cannot.
    void Expand(bool aspect);
    // Leaves full screen when in it; never raises.
    void Shrink();
    void Release();
    void Draw(const PixelView& image);
    // The game's screen image (4 bytes a pixel); an empty image draws nothing. Inline, so that
    // only its callers need the image objects.
    void Draw(const Image& image) {
        const uint8_t* pixels = image.Bpp() == 4 ? image.Data() : nullptr;
        Draw(PixelView{pixels, image.Width(), image.Height(), image.Pitch()});
    }
    // Display point to game pixels; false (points untouched) when not in full screen.
    bool ScreenToGame(int& x, int& y) const;

    bool FullScreen() const { return full_screen_; }
    // Where the game picture lies in the window's client area.
    RECT PictureRect();

private:
    SIZE CurrentOutput() const;
    void Place();

    HWND window_ = nullptr;
    int game_width_ = 1280;
    int game_height_ = 720;
    bool full_screen_ = false;
    SIZE output_{};
    Placement letterbox_;
};
