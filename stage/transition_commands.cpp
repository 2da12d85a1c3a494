// The commands that show the layers' new state and make the player wait: "." (the queued
// movements, or a cross-fade when nothing moves), "fade", "wipe", "page", "wait", "shake" and
// "flash". Each runs a loop of its own around the pump and ends early on a click (the confirm
// event, which also ends skip mode) or in skip mode. Registered in that order.
#include <strings.h>

#include <cmath>
#include <string>

#include "base/error.h"
#include "base/strings.h"
#include "base/timer.h"
#include "game/event_codes.h"
#include "game/game_main.h"
#include "image/pixel_ops.h"
#include "platform/system/never_destroyed.h"
#include "scenario/command.h"
#include "squirrel/sq_holder.h"
#include "stage/image_view.h"
#include "stage/int32_arithmetic.h"
#include "stage/layers.h"

namespace {

// Takes any char value, including negative ones from Shift-JIS text, for which the library isdigit
// is undefined. The terminator of an empty word is not a digit either.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "atol(word) x 1000" as the 32-bit product it was.
int32_t seconds_word(const ScriptCommand::Arg& arg) {
    // The product wraps: 2147484 seconds becomes -2147483296, which "fade" replaces by its default
    // and "wait" treats as a negative time.
    return wrapping_mul(atol32(arg.empty() ? "" : arg[0].c_str()), 1000);
}

// One pump of a waiting loop: false when the loop should stop (quitting, a click, skip mode).
bool keep_waiting(int timeout) {
    // The pump comes first so that the event tested next is up to date.
    if (!GameMain::Pump(timeout, true)) return false;
    if (GameMain::GetEvent() == ID_OK) {
        // Skip mode is cancelled as well as the loop stopped, so the commands that follow play
        // normally again.
        GameMain::CancelSkip();
        return false;
    }
    return !GameMain::InSkip();
}

class ViewBase : public GameMain {
public:
    // The mask is loaded before Start, and the view lives only for this call. If the first
    // keep_waiting fails, as in skip mode, no frame is rendered here.
    static void Run(int type, int duration, const std::string& mask) {
        ImageView view;
        if (!mask.empty()) view.LoadMask(mask.c_str());
        view.Start(type, duration);
        while (keep_waiting(0)) {
            // Render's result is held back until after Present, so the final frame reaches the
            // screen before the loop ends.
            const bool done = !view.Render();
            Present();
            if (done) break;
        }
    }
};

class ViewCommand : public ScriptCommand, public ViewBase {
public:
    ViewCommand() { Register(".", this); }
    void Compile(Context& context, Arg& arg) override {
        // Thrown while compiling, so a stray word is reported before the command can run.
        if (!arg.empty()) throw_error("無効なパラメータ");
        Param param;
        context.Emit(param);
    }
    void Execute(Instance&, Param&) override { Run(0, 500, std::string()); }
};

class FadeCommand : public ScriptCommand, public ViewBase {
public:
    FadeCommand() { Register("fade", this); }
    void Compile(Context& context, Arg& arg) override {
        const int32_t time = seconds_word(arg);
        Param param;
        // Zero, negative and wrapped times all become 500: "fade 2" runs for 2000 and "fade 0" for
        // 500.
        param["time"].number = time > 0 ? time : 500;
        context.Emit(param);
    }
    void Execute(Instance&, Param& param) override { Run(1, param["time"].number, std::string()); }
};

class WipeCommand : public ScriptCommand, public ViewBase {
public:
    WipeCommand() { Register("wipe", this); }
    void Compile(Context& context, Arg& arg) override {
        int32_t time = 0;
        bool soft = false;
        std::string mask;
        // Words may come in any order, and a later one of the same kind replaces an earlier one. A
        // number is used as it stands, not multiplied by 1000 as in "fade": "wipe 800 fade m1"
        // gives time 800, the soft form and mask "m1". A mask name that starts with a digit would
        // be read as a time.
        for (const std::string& word : arg) {
            if (strcasecmp(word.c_str(), "fade") == 0)
                soft = true;
            else if (is_digit(word[0]))
                time = atol32(word.c_str());
            else
                mask = word;
        }
        if (mask.empty()) throw_error("マスクの指定が必要");
        Param param;
        param["time"].number = time > 0 ? time : 500;
        param["fade"].number = soft;
        param["name"].text = mask;
        context.Emit(param);
    }
    void Execute(Instance&, Param& param) override {
        // Type 3 is the wipe with the "fade" word, type 2 the one without it.
        Run(param["fade"].number != 0 ? 3 : 2, param["time"].number, param["name"].text);
    }
};

void show_layers() {
    // Queued movements jump to their end before drawing; otherwise the layers would be shown short
    // of their final places.
    FinishLayerActions();
    DrawLayers(GameMain::screen());
    GameMain::Present();
}

class PageCommand : public ScriptCommand, public GameMain {
public:
    PageCommand() { Register("page", this); }
    void Compile(Context& context, Arg&) override {
        Param param;
        context.Emit(param);
    }
    void Execute(Instance&, Param&) override { show_layers(); }
};

class WaitCommand : public ScriptCommand, public GameMain {
public:
    WaitCommand() { Register("wait", this); }
    void Compile(Context& context, Arg& arg) override {
        Param param;
        param["time"].number = seconds_word(arg);
        context.Emit(param);
    }
    void Execute(Instance&, Param& param) override {
        show_layers();
        const int32_t time = param["time"].number;
        Timer timer;
        // The first pass may wait the whole time. The pump can return early for a message, so the
        // rest is worked out again from the timer: with a time of 2000 and a message after 300,
        // the next pass waits 1700.
        int64_t remaining = time;
        // A negative time waits for the next window message.
        while (keep_waiting(int(remaining))) {
            remaining = int64_t(time) - timer.Get();
            if (remaining < 0) break;
        }
    }
};

class ShakeCommand : public ScriptCommand, public GameMain {
public:
    ShakeCommand() { Register("shake", this); }
    void Compile(Context& context, Arg& arg) override {
        int32_t ax = 8, ay = 8, span = 250;
        bool once = false;
        // Words apply in order and add up: "big long" gives 16, 16 and 500, and "small small"
        // gives 2 and 2. A direction set to 0 by "honly" or "vonly" stays 0 under later scaling.
        for (const std::string& word : arg) {
            if (word == "once")
                once = true;
            else if (word == "short")
                span /= 2;
            else if (word == "long")
                span = wrapping_mul(span, 2);
            else if (word == "honly")
                ay = 0;
            else if (word == "vonly")
                ax = 0;
            else if (word == "big")
                ax = wrapping_mul(ax, 2), ay = wrapping_mul(ay, 2);
            else if (word == "small")
                ax /= 2, ay /= 2;
            else
                throw_error("不正なオプション");
        }
        Param param;
        param["ax"].number = ax;
        param["ay"].number = ay;
        // "once" overrides "short" and "long" wherever it stands among the words.
        param["span"].number = once ? 50 : span;
        context.Emit(param);
    }
    void Execute(Instance&, Param& param) override {
        const int32_t ax = param["ax"].number, ay = param["ay"].number;
        const int32_t span = param["span"].number;
        ImageView view;
        // Comes before the setting is checked, so the layers end in the same state with effects
        // off.
        FinishLayerActions();
        if (SQ_::GetConfig("Effect") == 0) return;
        Image& picture = view.new_picture();
        // The layers are composed once; each frame only copies this picture to a new offset.
        DrawLayers(picture);
        Timer timer;
        // The screen is not cleared between frames, and the loop ends on a displaced frame.
        while (keep_waiting(0)) {
            const int64_t t = timer.Get();
            // Checked before drawing, so no frame is drawn once the span is over.
            if (t >= span) break;
            // The offset swings within -ax..ax and is cut towards zero. The divisors 7 and 8 let
            // the two directions drift apart, so the path is not one straight diagonal. With both
            // sizes 8, t = 4 gives 8 * sin(0.571) = 4.3, so x is 4, and 8 * sin(0.5) = 3.8, so y
            // is 3.
            const int x = truncate_to_int32(std::sin(double(t) / 7.0) * ax);
            const int y = truncate_to_int32(std::sin(double(t) / 8.0) * ay);
            blit_blend_full(screen(), x, y, picture);
            Present();
        }
    }
};

class FlashCommand : public ScriptCommand, public GameMain {
public:
    FlashCommand() { Register("flash", this); }
    void Compile(Context& context, Arg& arg) override {
        // White, flashed once, unless the words say otherwise; a word starting with a digit is the
        // count, and any other must be a known colour name.
        int colour = 0xFFFFFF;
        int32_t count = 1;
        for (const std::string& word : arg) {
            if (is_digit(word[0]))
                count = atol32(word.c_str());
            else if (!ColorByName(word.c_str(), colour))
                throw_error("不正なオプション");
        }
        Param param;
        param["color"].number = colour;
        param["count"].number = count;
        context.Emit(param);
    }
    void Execute(Instance&, Param& param) override {
        const uint32_t colour = uint32_t(param["color"].number);
        ImageView view;
        FinishLayerActions();
        if (SQ_::GetConfig("Effect") == 0) return;
        Image& picture = view.new_picture();
        DrawLayers(picture);
        // Each flash is a colour phase, then a layers phase; a phase lasts 30 ms or until a
        // window message comes.
        for (int64_t n = 2 * int64_t(param["count"].number); keep_waiting(30);) {
            // Even n shows the colour and odd n the layers. A count of 2 runs n = 4, 3, 2, 1:
            // colour, layers, colour, layers, so a full run ends on the picture. The wait stands
            // in the loop condition, so it comes before each phase is drawn, the first included.
            if (n % 2 != 0)
                blit_blend_full(screen(), 0, 0, picture);
            else
                screen().FillSolid(colour & 0x00FFFFFF);
            Present();
            if (--n <= 0) break;
        }
    }
};

// Never destroyed: the command registry keeps their addresses for the whole process.
platform::NeverDestroyed<ViewCommand> view_command;
platform::NeverDestroyed<FadeCommand> fade_command;
platform::NeverDestroyed<WipeCommand> wipe_command;
platform::NeverDestroyed<PageCommand> page_command;
platform::NeverDestroyed<WaitCommand> wait_command;
platform::NeverDestroyed<ShakeCommand> shake_command;
platform::NeverDestroyed<FlashCommand> flash_command;

}  // namespace
