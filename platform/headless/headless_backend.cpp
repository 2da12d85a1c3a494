// The headless back end: one pretend window whose geometry is only bookkeeping, a desktop of
// the configured size, scripted input, presents that are checksummed and optionally saved.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/audio/sound_device.h"
#include "platform/headless/capture.h"
#include "platform/headless/headless.h"
#include "platform/headless/input_script.h"
#include "platform/headless/system_parts.h"
#include "platform/media/freetype_text.h"
#include "platform/movie/movie.h"
#include "platform/system/backend.h"
#include "platform/system/never_destroyed.h"
#include "platform/system/system.h"
#include "platform/system/trace.h"
#include "platform/time/clock.h"

namespace platform::headless {
namespace {

// In clock milliseconds. With the last step at 5000, the first Poll after 605000 ends the run.
constexpr uint64_t kIdleAfterScriptMs = 600 * 1000;

// SIGTERM and SIGINT end the run the normal way: they wake any wait through this pipe and
// become a close request.
int signal_pipe[2] = {-1, -1};

// Runs inside a signal handler, so it does no more than write one byte and put errno back for the
// code it interrupted. The pipe does not block: when it is full the byte is lost, which is
// harmless because unread bytes already report a signal.
void on_signal(int) {
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(signal_pipe[1], &byte, 1);
    errno = saved;
}

// Start calls this again on each restart; an open pipe means the handlers are in place. If the
// pipe cannot be made the handlers are not installed, and the signals keep the effect they had.
void install_signal_pipe() {
    if (signal_pipe[0] >= 0) return;
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Empties the pipe, so several signals since the last call count as one. The read end does not
// block, which is what ends the loop.
bool take_signal() {
    if (signal_pipe[0] < 0) return false;
    char bytes[16];
    bool any = false;
    while (read(signal_pipe[0], bytes, sizeof bytes) > 0) any = true;
    return any;
}

// ok tells whether the file could be opened, so an empty file is a success with empty text.
std::string read_file(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Status 2 stands for a file or setting that cannot be used, 3 for a run that has used up its
// scripted input. Callers rely on this not returning.
[[noreturn]] void fail_run(const std::string& message, int status) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::exit(status);
}

// Serves as window and file dialogs at once, because both draw on the same settings and clock.
// Poll hands out input, while Wait, Present, Sleep, ClockWait and IdlePump move the virtual clock
// on; that is how script steps become due. The thread that last ran Start counts as the main one,
// and its sleeps and timed waits drive the clock for the others.
class Headless final : public Backend, public DialogRunner {
public:
    Headless() { Start(); }

    // Runs from the constructor and again from restart(), so state that a run changes has to be
    // put back here. The settings are read first because the later steps depend on them; a file
    // that cannot be used ends the process.
    void Start() {
        config_ = read_config();
        main_thread_ = std::this_thread::get_id();
        clock_.Reset(config_.clock_start);
        // The zero point of script times under the real clock; see Now().
        real_start_ = tick_ms();
        // Other threads may trace at any moment: the sink lets go of the old file before it
        // is closed.
        set_trace_sink({});
        trace_file_.reset();
        if (!config_.trace.empty()) {
            trace_file_.reset(std::fopen(config_.trace.c_str(), "w"));
            if (!trace_file_) fail_run("headless: cannot write the trace " + config_.trace, 2);
            // The sink holds a bare pointer while trace_file_ owns the file, hence the order
            // above. Flushing each line keeps the trace whole up to the last event if the process
            // dies.
            set_trace_sink([file = trace_file_.get()](const std::string& line) {
                std::fprintf(file, "%s\n", line.c_str());
                std::fflush(file);
            });
        }
        if (!start_audio_capture(config_.audio_capture))
            fail_run("headless: cannot write the audio capture " + config_.audio_capture, 2);
        steps_.clear();
        next_step_ = 0;
        if (!config_.input.empty()) {
            bool ok = false;
            std::string text = read_file(config_.input, ok);
            if (!ok) fail_run("headless: cannot read the input script " + config_.input, 2);
            std::string error;
            if (!parse_input_script(text, steps_, error))
                fail_run("headless: bad input script " + error, 2);
        }
        desktop_ = config_.desktop;
        immediate_.clear();
        presents_ = 0;
        present_since_reset_pump_ = true;
        last_frame_ = Frame{};
        cursor_ = {0, 0};
        has_window_ = false;
        dialog_loaded_ = false;
        dialog_lines_.clear();
        install_signal_pipe();
        // Drops signals nobody has read yet, so that the new run does not begin with a close
        // request.
        take_signal();
    }

    // Empty under the real clock, since clock_ stands still then and its time would mean nothing.
    std::optional<uint32_t> Tick() {
        if (!config_.virtual_clock) return std::nullopt;
        return clock_.Tick();
    }

    const Config& config() const { return config_; }
    VirtualClock& clock() { return clock_; }

    bool CreateNative(HWND, const std::string&, int x, int y, int w, int h,
                      std::string& failure) override {
        if (config_.fail_window) {
            errno = ENODEV;
            failure = "headless: window failure requested";
            return false;
        }
        has_window_ = true;
        // Kept as edges, not as a size: x = 10 and w = 640 give a right edge of 650.
        window_ = {x, y, x + w, y + h};
        return true;
    }
    void DestroyNative(HWND) override { has_window_ = false; }
    void ShowNative(HWND, bool show) override {
        // The pretend window manager gives the focus to a window as soon as it is shown.
        InputEvent event;
        event.kind = show ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost;
        // Handed out by the next Poll; until then it also makes Wait return at once.
        immediate_.push_back(event);
    }
    void SetTitle(HWND, const std::string&) override {}
    void SetStyle(HWND, DWORD, DWORD) override {}
    void MoveNative(HWND, int x, int y, int w, int h) override { window_ = {x, y, x + w, y + h}; }
    // Writes output only when switching on. Switching off succeeds without touching window_, which
    // keeps the desktop's size until the window is moved.
    bool SetFullScreen(HWND, bool on, SIZE* output) override {
        if (on && config_.fail_fullscreen) {
            errno = ENOTSUP;
            return false;
        }
        if (on) {
            *output = desktop_;
            window_ = {0, 0, desktop_.cx, desktop_.cy};
        }
        return true;
    }
    void UndoMaximise(HWND) override {}

    uint64_t NativeId(HWND) override { return 0; }
    SIZE DesktopSize() override { return desktop_; }
    std::vector<SIZE> DisplayModes() override { return config_.modes; }
    bool CursorClientPos(POINT* point) override {
        *point = cursor_;
        return true;
    }

    // Hands out a close request first, then events the back end raised itself, then the script
    // steps that are due, in time order.
    void Poll(std::vector<InputEvent>& out) override {
        if (take_signal()) {
            InputEvent close;
            close.kind = InputEvent::Kind::CloseRequest;
            out.push_back(close);
        }
        for (const InputEvent& event : immediate_) out.push_back(event);
        immediate_.clear();
        // Read once, so the steps of one call are all measured against the same time.
        uint64_t now = Now();
        while (next_step_ < steps_.size() && steps_[next_step_].time <= now)
            Deliver(steps_[next_step_++], out);
        // A game left without input idles for ever on the virtual clock (a menu, a finished
        // scenario): ten minutes of it after the script's last step end the run, as an
        // unlimited wait does, rather than the caller's time limit.
        if (config_.virtual_clock && !steps_.empty() && next_step_ == steps_.size() &&
            now > steps_.back().time + kIdleAfterScriptMs)
            fail_run("headless: no scripted input left for 600 s of the clock", 3);
    }

    // Returns at once when Poll would have something to give. Under the virtual clock nothing
    // really sleeps: the clock jumps to the end of the wait or to the next step, whichever is
    // sooner. At 1000 with ms = 500 and a step at 1200 it jumps to 1200, and the next Poll
    // delivers that step.
    void Wait(int ms) override {
        if (!immediate_.empty() || (next_step_ < steps_.size() && steps_[next_step_].time <= Now()))
            return;
        bool scripted = next_step_ < steps_.size();
        uint64_t next = scripted ? steps_[next_step_].time : 0;
        if (config_.virtual_clock) {
            // Checked before the clock moves, so the close request arrives without skipping any
            // clock time.
            if (SignalPending()) return;
            if (ms < 0) {
                // Only a script step could end this wait, so without one the run would hang.
                if (!scripted) fail_run("headless: unlimited wait with no scripted input left", 3);
                clock_.AdvanceTo(next);
            } else {
                uint64_t until = Now() + uint64_t(ms);
                clock_.AdvanceTo(scripted && next < until ? next : until);
            }
            return;
        }
        int timeout = ms;
        if (scripted) {
            uint64_t due = next - Now();
            if (timeout < 0 || due < uint64_t(timeout)) timeout = int(due);
        }
        // Waiting on the pipe lets a signal cut the sleep short. Without a pipe the count of 0
        // makes poll a plain timed sleep.
        pollfd fd{signal_pipe[0], POLLIN, 0};
        poll(&fd, signal_pipe[0] >= 0 ? 1 : 0, timeout);
    }

    // Keeps its own copy of the picture, so the caller's buffer is free again on return. Without a
    // window the present is neither counted nor traced, and the clock stays put.
    void Present(const void* bgra, int width, int height, int pitch, const RECT&) override {
        if (!has_window_) return;
        last_frame_ = copy_frame(bgra, width, height, pitch);
        ++presents_;
        // Taken before the clock moves on, so the trace line and the file name carry the time the
        // picture was shown, not that of the next frame.
        uint32_t stamp = tick_ms();
        trace("present %u %u crc=%08X", presents_, stamp, frame_crc(last_frame_));
        if (config_.capture_presents && !config_.capture.empty())
            Save("present-" + std::to_string(presents_) + "-" + std::to_string(stamp));
        present_since_reset_pump_ = true;
        // Comes last, so the picture is recorded before anything that listens to the clock runs.
        if (config_.virtual_clock) clock_.Advance(config_.frame_ms);
    }

    // Goes through Present, so a black picture is counted, traced and timed like any other and
    // becomes the last frame. It takes the size of the picture before it, or 1280x720 when there
    // was none. Its alpha bytes are 0 too.
    void PresentBlack() override {
        int w = last_frame_.width > 0 ? last_frame_.width : 1280;
        int h = last_frame_.height > 0 ? last_frame_.height : 720;
        std::vector<uint8_t> black(size_t(w) * size_t(h) * 4, 0);
        Present(black.data(), w, h, w * 4, RECT{0, 0, w, h});
    }

    void ModalPump(bool&) override {}

    // RUVIMA_HEADLESS_DIALOG: one "answer PATH" or "cancel" line per dialog; cancels once the
    // lines run out.
    int DialogAnswer(std::string& os_path) override {
        // The results are -1 when no answers are configured, 0 for a cancelled dialog and 1 when
        // os_path has been filled in.
        if (config_.dialog.empty()) return -1;
        // Read at the first dialog and only once per start; the flag keeps a used-up list from
        // being filled again.
        if (!dialog_loaded_) {
            bool ok = false;
            std::stringstream text(read_file(config_.dialog, ok));
            if (!ok) fail_run("headless: cannot read the dialog answers " + config_.dialog, 2);
            for (std::string line; std::getline(text, line);) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // Blank lines do not use up a dialog's answer.
                if (!line.empty()) dialog_lines_.push_back(line);
            }
            dialog_loaded_ = true;
        }
        if (dialog_lines_.empty()) return 0;
        std::string line = dialog_lines_.front();
        dialog_lines_.pop_front();
        const std::string verb = "answer ";
        // Anything but "answer " at the start cancels, not just the word "cancel". "answer
        // /tmp/a.dat" gives "/tmp/a.dat", and blanks inside the path survive.
        if (line.rfind(verb, 0) != 0) return 0;
        os_path = line.substr(verb.size());
        return 1;
    }

    // Returns true when woken reports so, false when the time ran out first. Threads other than
    // the main one wait for the clock to get there.
    bool ClockWait(uint32_t ms, const std::function<bool()>& woken) override {
        if (!config_.virtual_clock) return Backend::ClockWait(ms, woken);
        if (std::this_thread::get_id() != main_thread_)
            return clock_.WaitUntil(clock_.Now() + ms, woken);
        // The main thread moves the clock itself: if it waited instead, it would be waiting for
        // its own progress. The condition is asked before, to spend no time when it already holds,
        // and again after, because moving the clock may have made it true.
        if (woken && woken()) return true;
        clock_.Advance(ms);
        return woken && woken();
    }
    void ClockNotify() override {
        if (config_.virtual_clock)
            clock_.Notify();
        else
            Backend::ClockNotify();
    }
    void ClockLeave() override { clock_.LeaveLockstep(); }
    void ClockThreadStarting() override {
        if (config_.virtual_clock) clock_.ThreadStarting();
    }
    void ClockThreadBegins() override {
        if (config_.virtual_clock) clock_.ThreadBegins();
    }
    void ClockThreadNotStarted() override {
        if (config_.virtual_clock) clock_.ThreadNotStarted();
    }

    // Keeps loops that only pump messages from standing still on the virtual clock. A pump without
    // reset adds 1 ms each time; one with reset adds it only when nothing was presented since the
    // previous one. With the default 16 ms a frame, a loop of one present and one reset pump takes
    // 16 ms a turn, not 17.
    void IdlePump(bool reset) override {
        if (!config_.virtual_clock) return;
        if (!reset) {
            clock_.Advance(1);
            return;
        }
        // A loop that presents between its reset pumps already moved on by a frame.
        if (!present_since_reset_pump_) clock_.Advance(1);
        present_since_reset_pump_ = false;
    }

    // The main thread's sleeps move the clock on; other threads' sleeps wait for it.
    void Sleep(uint32_t ms) override {
        if (!config_.virtual_clock)
            sleep_ms(ms);
        else if (std::this_thread::get_id() == main_thread_)
            clock_.Advance(ms);
        else
            clock_.WaitUntil(clock_.Now() + ms, nullptr);
    }

private:
    struct FileCloser {
        void operator()(FILE* file) const { std::fclose(file); }
    };

    // The 32-bit subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ms.
    uint64_t Now() const {
        return config_.virtual_clock ? clock_.Now() : uint64_t(uint32_t(tick_ms() - real_start_));
    }

    // Only looks, with a timeout of 0; the bytes stay in the pipe for take_signal to turn into a
    // close request.
    bool SignalPending() const {
        pollfd fd{signal_pipe[0], POLLIN, 0};
        return signal_pipe[0] >= 0 && poll(&fd, 1, 0) > 0;
    }

    // Writes the last presented picture, or a black 1280x720 one before the first present. The
    // folder is not created here, so a missing one ends the run.
    void Save(const std::string& name) {
        std::string path = config_.capture + "/" + name + ".png";
        Frame frame = last_frame_;
        if (frame.width == 0)
            frame = Frame{1280, 720, std::vector<uint8_t>(size_t(1280) * 720 * 4, 0)};
        if (!write_png(path, frame)) fail_run("headless: cannot write the capture " + path, 2);
    }

    // Carries out one due step. A snapshot is taken here and gives the caller no event; a display
    // change updates the desktop size first, so the caller already finds the new size when it
    // handles the event.
    void Deliver(const ScriptStep& step, std::vector<InputEvent>& out) {
        switch (step.kind) {
            case ScriptStep::Kind::Snap:
                if (config_.capture.empty())
                    fail_run("headless: snap without RUVIMA_HEADLESS_CAPTURE", 2);
                Save(step.name);
                return;
            case ScriptStep::Kind::Display:
                desktop_ = {step.event.x, step.event.y};
                break;
            case ScriptStep::Kind::Input:
                break;
        }
        // A copy, because the wheel case below fills in fields and the script should stay as
        // parsed.
        InputEvent event = step.event;
        using Kind = InputEvent::Kind;
        if (event.kind == Kind::MouseMove || event.kind == Kind::ButtonDown ||
            event.kind == Kind::ButtonUp)
            cursor_ = {event.x, event.y};
        // The script gives a wheel step no position, so it happens at the cursor, turned into
        // screen coordinates: a window at left 100 and a cursor at x = 40 give 140.
        if (event.kind == Kind::Wheel) {
            event.screen_x = window_.left + cursor_.x;
            event.screen_y = window_.top + cursor_.y;
        }
        if (event.kind == Kind::Moved) {
            // A move keeps the size: a window from 100 to 740 moved to x = 0 then spans 0 to 640.
            LONG w = window_.right - window_.left, h = window_.bottom - window_.top;
            window_ = {event.x, event.y, event.x + w, event.y + h};
        }
        out.push_back(event);
    }

    Config config_;
    VirtualClock clock_;
    uint32_t real_start_ = 0;
    std::unique_ptr<FILE, FileCloser> trace_file_;
    std::vector<ScriptStep> steps_;
    // Index of the first step not yet delivered; equal to steps_.size() when the script is used
    // up. It relies on steps_ being sorted by time.
    size_t next_step_ = 0;
    // Events raised by the back end itself, due at the next Poll whatever the clock says.
    std::vector<InputEvent> immediate_;
    SIZE desktop_{1920, 1080};
    RECT window_{};
    bool has_window_ = false;
    bool dialog_loaded_ = false;
    std::thread::id main_thread_;
    std::deque<std::string> dialog_lines_;
    POINT cursor_{};
    uint32_t presents_ = 0;
    // Starts as true, so the first reset pump of a run adds no time.
    bool present_since_reset_pump_ = true;
    Frame last_frame_;
};

// Made on the first call, and the thread making that call becomes the main thread.
Headless& instance() {
    // Never destroyed: other units' static destructors may still present or trace.
    static NeverDestroyed<Headless> headless;
    return headless.get();
}

// Holds no state of its own: its window, dialogs and ticks come from the one shared Headless, so a
// second system would drive the same run.
class HeadlessSystem final : public System {
public:
    Backend& window() override { return instance(); }
    TextBackend& glyphs() override { return freetype_text(); }
    DialogRunner& dialogs() override { return instance(); }
    std::unique_ptr<MoviePlayer> CreateMoviePlayer() override {
        return make_headless_movie_player();
    }
    std::unique_ptr<AudioOutput> OpenAudioDevice(Mixer&, std::string& error) override {
        // There is no card; a device is only asked for when a failing one was requested.
        error = "headless: audio failure requested";
        return nullptr;
    }
    AudioKind DefaultAudioKind() override { return configured_audio_kind(); }
    std::optional<uint32_t> Tick() override { return instance().Tick(); }
};

}  // namespace

std::unique_ptr<System> make_system() {
    instance();  // reads the configuration now, so the clock is virtual from the start
    return std::make_unique<HeadlessSystem>();
}

// The reference stays valid, but restart() assigns new settings to the same object, so a kept
// reference sees them change.
const Config& config() { return instance().config(); }
bool clock_is_virtual() { return instance().config().virtual_clock; }
VirtualClock& clock() { return instance().clock(); }

// Must be called on the main thread, because Start takes the calling thread for it.
void restart() {
    instance().Start();
    reset_message_queue();
}

}  // namespace platform::headless

namespace platform {
std::unique_ptr<System> make_system() { return headless::make_system(); }
}  // namespace platform
