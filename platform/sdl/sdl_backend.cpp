// The SDL back end: one SDL window with a renderer, a streaming texture for the game picture,
// and SDL's events as neutral input. Full screen is a desktop-sized window; no display mode is
// ever changed.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/media/freetype_text.h"
#include "platform/sdl/sdl.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_movie.h"
#include "platform/system/backend.h"
#include "platform/system/never_destroyed.h"
#include "platform/system/system.h"
#include "platform/time/clock.h"

namespace platform::sdl {
namespace {

// Puts one SDL window behind the engine's window, dialog and system interfaces. Video starts on
// demand: creating the window or asking for the desktop size or display modes runs the same
// initialiser, and until it succeeds the event calls do nothing or merely sleep. Outgoing pictures
// are copied into a texture and drawn by a single render routine, which expose events run again to
// repaint the last frame. Incoming SDL events become neutral ones in one conversion step that
// drops whatever has no counterpart. Both the window and the dialog interface are served by one
// shared object, so a modal pump repaints the same window.
struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// The HWND arguments are ignored, since there is only one native window to act on. Methods that
// need the window or renderer test for it first, so calls before CreateNative or after
// DestroyNative have no effect or return a failure value.
class Sdl final : public Backend, public DialogRunner {
public:
    // The window starts hidden and appears with ShowNative. On each failure path errno is assigned
    // last, after the SDL calls, so that none of them can overwrite it.
    bool CreateNative(HWND, const std::string& title, int x, int y, int w, int h,
                      std::string& failure) override {
        if (!InitVideo()) {
            failure = std::string("no display: ") + SDL_GetError();
            errno = ENODEV;
            return false;
        }
        // No high-DPI request: the picture is scaled by the renderer, never by the window.
        window_.reset(SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_HIDDEN));
        if (!window_) {
            failure = SDL_GetError();
            errno = ENODEV;
            return false;
        }
        // Software rendering is the fallback for machines where no accelerated renderer can be
        // made; only when both fail is the window given up.
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
        if (!renderer_)
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        if (!renderer_) {
            // The error text is copied before the window is destroyed, because further SDL calls
            // may replace it.
            failure = SDL_GetError();
            window_.reset();
            errno = ENODEV;
            return false;
        }
        texture_.reset();
        have_frame_ = false;
        popup_ = false;
        full_screen_ = false;
        // Recorded so that a move event reporting the starting position is taken for the window's
        // own placement and not for a move by the user.
        placed_ = {x, y};
        SDL_StopTextInput();
        return true;
    }

    // The order matters: destroying a renderer also frees its textures, so the texture must go
    // first or its pointer would be freed twice. The renderer in turn goes before the window it
    // draws to. Video itself stays initialised, so a later CreateNative can start at once.
    void DestroyNative(HWND) override {
        texture_.reset();
        renderer_.reset();
        window_.reset();
    }

    void ShowNative(HWND, bool show) override {
        if (!window_) return;
        if (show)
            SDL_ShowWindow(window_.get());
        else
            SDL_HideWindow(window_.get());
    }

    void SetTitle(HWND, const std::string& utf8) override {
        if (window_) SDL_SetWindowTitle(window_.get(), utf8.c_str());
    }

    // A popup style leaves the border as it is and only sets the flag, which makes MoveNative do
    // nothing and silences move events. For other styles the caption bit alone decides whether
    // there is a border.
    void SetStyle(HWND, DWORD style, DWORD) override {
        popup_ = (style & WS_POPUP) != 0;
        if (window_ && !popup_)
            SDL_SetWindowBordered(window_.get(), (style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
    }

    void MoveNative(HWND, int x, int y, int w, int h) override {
        // A full-screen window is sized by the switch; moving it would fight the window manager.
        if (!window_ || popup_ || full_screen_) return;
        // Stored before the window is moved, so the resulting move event already finds its own
        // coordinates here and is dropped in Convert.
        placed_ = {x, y};
        SDL_SetWindowSize(window_.get(), w, h);
        SDL_SetWindowPosition(window_.get(), x, y);
    }

    bool SetFullScreen(HWND, bool on, SIZE* output) override {
        if (!window_) return false;
        if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            errno = ENOTSUP;
            return false;
        }
        // Changed only after SDL accepted the switch, so a refused request leaves the moving and
        // event rules as they were. When switching off, `output` is not written.
        full_screen_ = on;
        // The window manager sizes the window later; a desktop-sized window without a high-DPI
        // request shows pictures at the desktop's size.
        if (on) *output = DesktopSize();
        return true;
    }

    void UndoMaximise(HWND) override {
        if (window_) SDL_RestoreWindow(window_.get());
    }

    // Only X11 yields an id; under another window system, such as Wayland, the result is 0.
    uint64_t NativeId(HWND) override {
        if (!window_) return 0;
        SDL_SysWMinfo info;
        // SDL requires the version to be filled in before the query, and refuses a structure whose
        // version it does not know.
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window_.get(), &info) || info.subsystem != SDL_SYSWM_X11) return 0;
        return uint64_t(info.info.x11.window);
    }

    // Starts video if needed, so it works before a window exists. If video or the query fails, the
    // answer is a fixed 1280 x 720 and not an error.
    SIZE DesktopSize() override {
        SDL_DisplayMode mode{};
        if (!InitVideo() || SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) != 0)
            return {1280, 720};
        return {mode.w, mode.h};
    }

    // One entry per SDL mode, so a size offered at several refresh rates appears several times. A
    // failed count is negative, which skips the loop and gives an empty list.
    std::vector<SIZE> DisplayModes() override {
        std::vector<SIZE> modes;
        if (!InitVideo()) return modes;
        int display = DisplayIndex();
        int count = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back({mode.w, mode.h});
        }
        return modes;
    }

    // Subtracts the client area's origin from the desktop position: a cursor at (500, 300) over a
    // window at (100, 50) gives (400, 250). Outside the window the result can be negative or
    // beyond its size.
    bool CursorClientPos(POINT* point) override {
        if (!window_) return false;
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(window_.get(), &wx, &wy);
        *point = {gx - wx, gy - wy};
        return true;
    }

    void Poll(std::vector<InputEvent>& out) override {
        if (!video_) return;
        SDL_Event event;
        while (SDL_PollEvent(&event)) Convert(event, out);
    }

    // The null event pointer leaves the arriving event in SDL's queue, where the next Poll finds
    // it. Without video there is nothing to wait on, so an unlimited wait becomes a 10 ms sleep
    // and the caller gets control back.
    void Wait(int ms) override {
        if (!video_) {
            sleep_ms(ms < 0 ? 10u : uint32_t(ms));
            return;
        }
        if (ms < 0)
            SDL_WaitEvent(nullptr);
        else
            SDL_WaitEventTimeout(nullptr, ms);
    }

    void Present(const void* bgra, int width, int height, int pitch,
                 const RECT& destination) override {
        if (!renderer_) return;
        // The texture is kept between frames and made anew only when the picture size changes.
        if (!texture_ || width != texture_w_ || height != texture_h_) {
            // ARGB8888 is B, G, R, A in memory on a little-endian machine: the engine's own order.
            texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, width, height));
            if (!texture_) return;
            SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
            texture_w_ = width;
            texture_h_ = height;
        }
        // The pixels are copied here, so later repaints draw from the texture and do not need the
        // caller's buffer. The rectangle is converted from edges to a size: left 320 and right
        // 1600 give a width of 1280.
        SDL_UpdateTexture(texture_.get(), nullptr, bgra, pitch);
        destination_ = {int(destination.left), int(destination.top),
                        int(destination.right - destination.left),
                        int(destination.bottom - destination.top)};
        have_frame_ = true;
        Render();
    }

    // The texture survives, so the next Present of the same size can reuse it; clearing the flag
    // is enough to keep the old picture from coming back on an expose.
    void PresentBlack() override {
        have_frame_ = false;
        Render();
    }

    // Empties the queue without calling Convert, so keys and mouse events are discarded. The flag
    // is only ever set here, never cleared: the caller must initialise it, and a close seen in one
    // call survives later ones.
    void ModalPump(bool& close_requested) override {
        if (!video_) return;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) close_requested = true;
            if (event.type != SDL_WINDOWEVENT) continue;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requested = true;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Render();
        }
    }

    int DialogAnswer(std::string&) override { return -1; }
    void IdlePump(bool) override {}
    void Sleep(uint32_t ms) override { sleep_ms(ms); }

private:
    // Safe to repeat: after success it returns at once, and after a failure the next call tries
    // again. The hints are set before the subsystem starts, ahead of any window or renderer that
    // would read them.
    bool InitVideo() {
        if (video_) return true;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        // A window close must arrive once, as the window's own close event.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
        // Without a display SDL falls back to drivers that show nothing; a window nobody can
        // see is no window. They serve only when asked for by name (tests).
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
        // An empty SDL_VIDEODRIVER counts as unset. The error text is set after the shutdown, so
        // it is what CreateNative then reads with SDL_GetError.
        if (driver && (!chosen || !*chosen) &&
            (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY names one");
            return false;
        }
        video_ = true;
        return true;
    }

    // Display 0 stands in when there is no window yet or SDL cannot tell which display holds it.
    int DisplayIndex() const {
        int index = window_ ? SDL_GetWindowDisplayIndex(window_.get()) : 0;
        return index < 0 ? 0 : index;
    }

    // Every call redraws the whole window, since the back buffer's contents are not dependable
    // after a present. The clear also blackens whatever `destination_` leaves uncovered, and is
    // the entire picture when there is no frame.
    void Render() {
        if (!renderer_) return;
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
        if (have_frame_ && texture_)
            SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &destination_);
        SDL_RenderPresent(renderer_.get());
    }

    // Appends at most one event. Each `return` inside the switch drops the event, while `break`
    // leads to the push at the end.
    void Convert(const SDL_Event& e, std::vector<InputEvent>& out) {
        using Kind = InputEvent::Kind;
        InputEvent event;
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool extended = false;
                event.vk = vk_from_scancode(e.key.keysym.scancode, extended);
                if (!event.vk) return;
                event.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
                event.extended = extended;
                event.repeat = e.key.repeat != 0;
                break;
            }
            case SDL_MOUSEMOTION:
                event.kind = Kind::MouseMove;
                event.x = e.motion.x;
                event.y = e.motion.y;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                event.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::ButtonDown : Kind::ButtonUp;
                if (e.button.button == SDL_BUTTON_LEFT)
                    event.button = InputEvent::Left;
                else if (e.button.button == SDL_BUTTON_RIGHT)
                    event.button = InputEvent::Right;
                else if (e.button.button == SDL_BUTTON_MIDDLE)
                    event.button = InputEvent::Middle;
                else
                    return;
                event.x = e.button.x;
                event.y = e.button.y;
                break;
            case SDL_MOUSEWHEEL: {
                event.kind = Kind::Wheel;
                // A flipped (natural scrolling) wheel reports inverted steps, so -1 becomes 1
                // again. Purely horizontal scrolling has y = 0 and is dropped. The position is
                // taken in desktop coordinates, unlike the window coordinates of the other mouse
                // events.
                event.steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                if (event.steps == 0) return;
                SDL_GetGlobalMouseState(&event.screen_x, &event.screen_y);
                break;
            }
            case SDL_QUIT:
                event.kind = Kind::CloseRequest;
                break;
            case SDL_DISPLAYEVENT: {
                SIZE desktop = DesktopSize();
                event.kind = Kind::DisplayChanged;
                event.x = desktop.cx;
                event.y = desktop.cy;
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        event.kind = Kind::FocusGained;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        event.kind = Kind::FocusLost;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        event.kind = Kind::Minimised;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        // The last frame is repainted at once, without waiting for the engine to
                        // handle the event, which is still passed on.
                        Render();
                        event.kind = Kind::Exposed;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        event.kind = Kind::CloseRequest;
                        break;
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (full_screen_) return;
                        event.kind = Kind::Maximised;
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                        // Our own moves, and the full-screen window's placement, are not news.
                        if (full_screen_ || popup_ ||
                            (e.window.data1 == placed_.x && e.window.data2 == placed_.y))
                            return;
                        // Remembering the new place drops repeats: after MoveNative to (100, 50),
                        // a report of (100, 50) is ignored, a drag to (120, 50) passes once, and a
                        // second report of (120, 50) is ignored.
                        placed_ = {e.window.data1, e.window.data2};
                        event.kind = Kind::Moved;
                        event.x = e.window.data1;
                        event.y = e.window.data2;
                        break;
                    default:
                        return;
                }
                break;
            default:
                return;
        }
        out.push_back(event);
    }

    bool video_ = false;
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    // Size of the current texture, meaningful only while `texture_` is set.
    int texture_w_ = 0;
    int texture_h_ = 0;
    SDL_Rect destination_{};
    bool have_frame_ = false;
    bool popup_ = false;
    bool full_screen_ = false;
    // Last known client position, whether set by the engine or reported by SDL; Convert compares
    // move events with it.
    POINT placed_{};
};

// Created on first use and shared by everything in this back end that needs the window.
Sdl& instance() {
    // Never destroyed: the window outlives every static destructor that might still present.
    static NeverDestroyed<Sdl> sdl;
    return sdl.get();
}

// Holds no state of its own: several of these would still share the one window object.
class SdlSystem final : public System {
public:
    Backend& window() override { return instance(); }
    TextBackend& glyphs() override { return freetype_text(); }
    DialogRunner& dialogs() override { return instance(); }
    std::unique_ptr<MoviePlayer> CreateMoviePlayer() override { return make_sdl_movie_player(); }
    std::unique_ptr<AudioOutput> OpenAudioDevice(Mixer& mixer, std::string& error) override {
        return open_sdl_audio(mixer, error);
    }
    AudioKind DefaultAudioKind() override { return AudioKind::device; }
};

}  // namespace

std::unique_ptr<System> make_system() { return std::make_unique<SdlSystem>(); }

}  // namespace platform::sdl

namespace platform {
std::unique_ptr<System> make_system() { return sdl::make_system(); }
}  // namespace platform
