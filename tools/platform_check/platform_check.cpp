// Opens the game window as the game does, shows a test pattern with a crosshair at the mouse,
// and prints every message, every command and "Screen N" on each display change.
//   Alt+Enter  full screen on and off      T, L, R  a 1 s 440 Hz tone: centre, left, right
//   M          plays the movie named on the command line      Escape  closes
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "display/x_sound.h"
#include "display/x_window.h"
#include "platform/system/system.h"
#include "platform/win/accelerator.h"
#include "platform/win/game_window.h"
#include "platform/win/window.h"
#include "tools/report_failures.h"

namespace {

using platform::kEscapeCommand;

// Logs each message before acting on it, so even those left to DefWindowProc show up. Keys start
// tones or the movie, and mouse moves repaint the pattern at once.
class CheckWindow : public XWindow {
public:
    // The picture takes 1280 * 720 * 4 = 3,686,400 bytes, allocated once and overwritten by every
    // Paint. An empty `movie` means that none was named.
    explicit CheckWindow(std::string movie)
        : movie_(std::move(movie)), picture_(size_t(1280) * 720 * 4) {}

    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        // Both parameters are cut to their low 32 bits for printing, so a 64-bit value does not
        // appear whole.
        std::printf("msg %s w=0x%X l=0x%X\n", platform::message_name(message),
                    unsigned(uint32_t(wParam)), unsigned(uint32_t(lParam)));
        // Flushed at once so that a reader behind a pipe sees each message as it happens.
        std::fflush(stdout);
        switch (message) {
            case WM_COMMAND:
                // A high word of 1 marks a command that came from an accelerator; menu commands
                // carry 0.
                if (HIWORD(wParam) == 1) {
                    std::printf("command 0x%04X\n", unsigned(LOWORD(wParam)));
                    std::fflush(stdout);
                    // Escape is one of the game's accelerators, so it arrives as its command.
                    if (LOWORD(wParam) == kEscapeCommand)
                        platform::PostMessage(hwnd, WM_CLOSE, 0, 0);
                }
                return 0;
            case WM_KEYDOWN:
                Key(WORD(wParam));
                return 0;
            case WM_MOUSEMOVE:
                // The macros keep the sign, so a position left of or above the window is negative.
                // It then matches no pixel and that line of the crosshair vanishes.
                mouse_x_ = GET_X_LPARAM(lParam);
                mouse_y_ = GET_Y_LPARAM(lParam);
                Paint();
                return 0;
            case WM_PAINT:
                Paint();
                // Windows keeps sending WM_PAINT until the area is validated, and DefWindowProc,
                // which would do it, is not reached from here.
                platform::ValidateRect(hwnd, nullptr);
                return 0;
            case WM_DISPLAYCHANGE:
                // Prints 0 in a window, and in full screen 2 with `aspect_mode` set or 1 without.
                // The message then still goes on to DefWindowProc.
                std::printf("Screen %d\n", full_screen ? (aspect_mode ? 2 : 1) : 0);
                std::fflush(stdout);
                break;
            case WM_DESTROY:
                // The tone is released while the window still exists. The 0 posted next comes back
                // as the wParam of WM_QUIT and becomes the exit status.
                tone_.Release();
                platform::PostQuitMessage(0);
                return 0;
            default:
                break;
        }
        return platform::DefWindowProc(hwnd, message, wParam, lParam);
    }

private:
    // Virtual key codes of letters equal their capital ASCII codes, so Shift makes no difference
    // here.
    void Key(WORD vk) {
        switch (vk) {
            case 'T':
                Tone(0);
                break;
            case 'L':
                Tone(-100);
                break;
            case 'R':
                Tone(100);
                break;
            case 'M':
                // The test for an empty name comes first, so PlayMovie is never called without
                // one. Both failures print the same line on stdout and differ only on stderr.
                if (movie_.empty() || !PlayMovie(movie_.c_str())) {
                    std::printf("movie failed\n");
                    std::fprintf(stderr, "platform-check: %s\n",
                                 movie_.empty() ? "no movie was named on the command line"
                                                : (movie_ + ": cannot play it").c_str());
                    break;
                }
                while (IsMoviePlaying()) WaitMovie(1000);
                // Reached only after IsMoviePlaying has turned false; until then this key handler
                // does not return to the message loop.
                std::printf("movie done\n");
                break;
            default:
                break;
        }
        std::fflush(stdout);
    }

    // One second of 440 Hz at full scale, panned by `pan` of 100.
    void Tone(int pan) {
        // Any failure in the sound steps ends in a printed line, and the window carries on without
        // the tone.
        try {
            constexpr uint32_t rate = 44100;
            // One second is 44100 frames of two 16-bit samples, 4 bytes each: 176,400 bytes.
            tone_.Create(2, rate, int(rate * 4));
            {
                // The inner block ends the lock before the volume is set and playing starts.
                XSoundBuf::Lock lock(tone_, 0, rate * 4);
                auto* samples = static_cast<int16_t*>(lock.first());
                // With a null pointer from the lock the loop does not run at all.
                for (uint32_t i = 0; i < rate && samples; ++i) {
                    // A period lasts 44100 / 440, about 100.2 frames, so the first peak of 32767
                    // comes at i = 25.
                    auto value =
                        int16_t(std::lrint(32767.0 * std::sin(2.0 * M_PI * 440.0 * i / rate)));
                    // Both channels get the same sample, so any difference between the sides comes
                    // from the pan.
                    samples[2 * i] = value;
                    samples[2 * i + 1] = value;
                }
            }
            tone_.SetVolume(1, 1);
            tone_.SetPan(pan, 100);
            tone_.Play(false);
        } catch (const std::exception& e) {
            std::printf("tone failed\n");
            std::fprintf(stderr, "platform-check: tone: %s\n", e.what());
        } catch (...) {
            std::printf("tone failed\n");
        }
    }

    // Colour bars, a grid, and a crosshair where the mouse is in game pixels.
    void Paint() {
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                uint8_t* p = &picture_[(size_t(y) * 1280 + size_t(x)) * 4];
                // Eight bars of 160 pixels, whose number's bits switch the three colour bytes: x =
                // 500 gives bar 3, so p[0] and p[1] are 0xFF and p[2] is 0x20.
                int bar = x / 160;
                p[0] = (bar & 1) ? 0xFF : 0x20;
                p[1] = (bar & 2) ? 0xFF : 0x20;
                p[2] = (bar & 4) ? 0xFF : 0x20;
                p[3] = 0xFF;
                // Later writes win: the grid covers the bars, and the crosshair covers both.
                if (x % 80 == 0 || y % 80 == 0) p[0] = p[1] = p[2] = 0x80;
                if (x == mouse_x_ || y == mouse_y_) p[0] = p[1] = p[2] = 0x00;
            }
        draw.Draw(PixelView{picture_.data(), 1280, 720, 1280 * 4});
    }

    std::string movie_;
    std::vector<uint8_t> picture_;
    XSoundBuf tone_;
    // The crosshair stands in the middle until the first mouse move.
    int mouse_x_ = 640;
    int mouse_y_ = 360;
};

constexpr const char* usage_text =
    "usage: platform-check [MOVIE]\n"
    "Opens the game window and prints its messages. Alt+Enter: full screen on and off;\n"
    "T, L, R: a tone in the centre, left, right; M: plays MOVIE; Escape: closes.\n";

int run(int argc, char** argv) {
    CheckWindow window(argc > 1 ? argv[1] : "");
    std::vector<ACCEL> records = platform::game_accelerators();
    HACCEL table = platform::CreateAcceleratorTable(records.data(), int(records.size()));
    try {
        Window::Option option;
        option.style = platform::kGameWindowStyle;
        option.Adjust(1280, 720);
        option.Center();
        window.Create(option);
    } catch (const std::exception&) {
        platform::DestroyAcceleratorTable(table);
        // The back end's own reason (no display) says more than the raise that followed it.
        const std::string& reason = platform::GetLastWindowFailure();
        // Without a recorded reason the exception goes on to report_failures, which prints its
        // text and returns 1.
        if (reason.empty()) throw;
        std::fprintf(stderr, "platform-check: cannot create the window: %s\n", reason.c_str());
        return 1;
    }
    platform::ShowWindow(window.hwnd, SW_SHOW);
    int status = 0;
    // Empties the queue, then sleeps until something new arrives.
    for (bool running = true; running;) {
        MSG msg;
        while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessage hands out WM_QUIT like any other message, where GetMessage would return
            // 0, so it has to be looked for here.
            if (msg.message == WM_QUIT) {
                status = int(msg.wParam);
                running = false;
                break;
            }
            // A translated key has already been sent as its WM_COMMAND; dispatching it as well
            // would also deliver the plain key press.
            if (!platform::TranslateAccelerator(window.hwnd, table, &msg))
                platform::DispatchMessage(&msg);
        }
        // Skipped after WM_QUIT, when no further message need come to end the wait.
        if (running) platform::WaitMessage(-1);
    }
    platform::DestroyAcceleratorTable(table);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the platform system is made, so the help text needs no display.
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    // What the raisers log goes to ERROR.txt; the one who ran the check reads it here too.
    platform::InstalledSystem system(platform::make_system());
    // `system` is declared before this call and so outlives the window that run creates.
    return report_failures("platform-check", [&] { return run(argc, argv); });
}
