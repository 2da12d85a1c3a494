#include "display/x_draw.h"

#include "base/error.h"
#include "platform/win/window.h"

void XDraw::Init(HWND window, int game_width, int game_height) {
    window_ = window;
    game_width_ = game_width;
    game_height_ = game_height;
}

void XDraw::Expand(bool aspect) {
    if (!window_) throw_logical_error("XDraw::Expand", 73);
    // No display mode is ever changed: the mode is worked out for the record only, and the
    // picture is scaled into a desktop-sized window instead.
    SIZE mode = ChooseMode(platform::GetDesktopSize(), platform::EnumDisplayModes(), aspect,
                           SIZE{game_width_, game_height_});
    SIZE output{};
    if (!platform::EnterFullScreen(window_, &output))
        throw_error("使用できる画面モードがありません");
    // State changes only after EnterFullScreen succeeds, so a refusal leaves the previous mode and
    // letterbox in force.
    full_screen_ = true;
    output_ = output;
    letterbox_ = Letterbox(output.cx, output.cy, game_width_, game_height_);
    RECT picture{letterbox_.x, letterbox_.y, letterbox_.x + letterbox_.width,
                 letterbox_.y + letterbox_.height};
    platform::AnnounceFullScreen(window_, mode, picture);
}

void XDraw::Shrink() {
    if (!full_screen_) return;
    full_screen_ = false;
    platform::LeaveFullScreen(window_);
}

void XDraw::Release() { Shrink(); }

// The output can change under a full-screen window (another monitor, a new desktop size), so
// its size is asked for each time; an empty or unknown client area keeps the last one.
SIZE XDraw::CurrentOutput() const {
    RECT client{};
    if (!platform::GetClientRect(window_, &client)) return output_;
    SIZE now{client.right - client.left, client.bottom - client.top};
    return now.cx > 0 && now.cy > 0 ? now : output_;
}

void XDraw::Place() {
    SIZE now = CurrentOutput();
    if (now.cx == output_.cx && now.cy == output_.cy) return;
    output_ = now;
    letterbox_ = Letterbox(now.cx, now.cy, game_width_, game_height_);
}

RECT XDraw::PictureRect() {
    if (!full_screen_) return RECT{0, 0, game_width_, game_height_};
    Place();
    return RECT{letterbox_.x, letterbox_.y, letterbox_.x + letterbox_.width,
                letterbox_.y + letterbox_.height};
}

void XDraw::Draw(const PixelView& image) {
    if (!window_) throw_logical_error("XDraw::Draw", 163);
    if (!image.pixels || image.width <= 0 || image.height <= 0) return;
    // In a window the image keeps its own size, whatever the game size is; only full screen scales
    // it.
    RECT destination = full_screen_ ? PictureRect() : RECT{0, 0, image.width, image.height};
    platform::Present(image.pixels, image.width, image.height, image.pitch, destination);
}

// Mouse points arrive between presents: they map through the output as it is now, not as the
// last present found it.
bool XDraw::ScreenToGame(int& x, int& y) const {
    if (!full_screen_) return false;
    SIZE now = CurrentOutput();
    ::ScreenToGame(Letterbox(now.cx, now.cy, game_width_, game_height_), game_width_, game_height_,
                   x, y);
    return true;
}
