/*
 * Plays a movie through a platform player that Play creates and Stop destroys. While player_ is
 * null there is no movie, and every call but Play does nothing or answers false. Errors leave Play
 * as exceptions, and due frames appear only when the owner keeps calling Service.
 */
#include "display/x_video.h"

#include <cerrno>
#include <optional>
#include <string>

#include "base/error.h"
#include "platform/files/os_path.h"
#include "platform/win/window.h"

namespace {

// The movie library's own text stands where the system's text for a code would.
[[noreturn]] void raise_play_error(int line, const platform::MovieError& error) {
    throw_error("windows error: %s[%d] 0x%08X %s", "XVideo::Play", line, error.code,
                error.text.c_str());
}

}  // namespace

XVideo::~XVideo() {
    // Only the player is stopped; Stop would also blacken the screen or invalidate the window.
    if (player_) player_->Stop();
}

void XVideo::Play(HWND window, const char* path, const RECT& picture, bool full_screen) {
    Stop();
    std::optional<std::string> os_path = platform::os_path(path);
    if (!os_path) raise_play_error(108, {ENOENT, "No such file or directory"});
    auto player = platform::CreateMoviePlayer();
    player->SetDestination(picture);
    platform::MovieError error;
    if (!player->Open(*os_path, error)) raise_play_error(108, error);
    if (player->info().video_refused) log_error("\"%s\" の再生に失敗", path);
    window_ = window;
    full_screen_ = full_screen;
    // Stored only after Open has succeeded, so a file that cannot be opened leaves player_ null.
    player_ = std::move(player);
    if (!player_->Run(error)) raise_play_error(168, error);
}

void XVideo::Stop() {
    if (!player_) return;
    player_->Stop();
    player_.reset();
    // This is the mode Play was given, so a caller has to stop the movie before it switches modes.
    if (full_screen_)
        platform::PresentBlack();
    else if (window_)
        platform::InvalidateRect(window_, nullptr, false);
}

bool XVideo::IsPlaying() { return player_ && player_->IsPlaying(); }

bool XVideo::Paint(HWND window) {
    // A movie without a picture leaves the painting to the game.
    if (!player_ || player_->info().video_width == 0) return false;
    player_->Repaint();
    // The movie painted the window: the paint is done, or it would stay pending for ever.
    platform::ValidateRect(window, nullptr);
    return true;
}

bool XVideo::DisplayModeChanged(HWND) { return player_ && player_->info().video_width > 0; }

void XVideo::Service() {
    if (player_) player_->Service();
}
