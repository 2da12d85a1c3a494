/*
 * Pumps window messages, steps scripts between pumps, and keeps the event, mouse, skip, auto and
 * restore state as statics shared by the whole process. ScriptEval alternates Pump with single
 * script steps until nothing is left to run or a restore or quit is asked for. Once Pump has met
 * the quit message, quit_ makes later pumps fail at once until ResetServices clears it. The two
 * screen images are built once and outlive such a reset.
 */
#include "game/game_main.h"

#include <cstring>

#include "base/error.h"
#include "game/game_core.h"
#include "game/game_script.h"
#include "game/game_window.h"
#include "platform/time/idle.h"
#include "platform/win/window.h"
#include "squirrel/sq_holder.h"

int16_t GameMain::event_code_ = 0;
int GameMain::mouse_x_ = 0;
int GameMain::mouse_y_ = 0;
bool GameMain::skip_ = false;
bool GameMain::auto_ = false;
// Set by ResetGame and QuitGame to make ScriptEval return; a Pump with reset clears it.
bool GameMain::restore_ = false;
int GameMain::quit_ = 0;

namespace {

Image game_sized_image() {
    Image image;
    image.Create(4, 1280, 720);
    return image;
}

}  // namespace

GameMain::GameMain() {
    // Called for the side effect: both images are allocated now, not at the first drawing.
    screen();
    snapshot();
}

Image& GameMain::screen() {
    static Image image = game_sized_image();
    return image;
}

Image& GameMain::snapshot() {
    static Image image = game_sized_image();
    return image;
}

void GameMain::ResetServices() {
    event_code_ = 0;
    mouse_x_ = mouse_y_ = 0;
    skip_ = auto_ = restore_ = false;
    quit_ = 0;
}

bool GameMain::Pump(int timeout, bool reset) {
    if (quit_) return false;
    // Cleared before any message is dispatched, so an event set by a handler during this call is
    // still there for the caller afterwards.
    if (reset) {
        restore_ = false;
        event_code_ = 0;
    }
    if (timeout != 0) platform::WaitMessage(timeout < 0 ? -1 : timeout);
    GameWindowI& window = game_window();
    MSG msg;
    // The peek leaves the message queued, so GetMessage finds one without blocking and can report
    // WM_QUIT by returning 0.
    while (platform::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (platform::GetMessage(&msg, nullptr, 0, 0) == 0) {
            quit_ = 1;
            return false;
        }
        // A message used up as an accelerator is not dispatched as well.
        if (!window.TranslateAccelerator(&msg)) {
            platform::TranslateMessage(&msg);
            platform::DispatchMessage(&msg);
        }
    }
    // Under a virtual clock, loops that only poll still move time on.
    if (timeout == 0) platform::IdlePump(reset);
    // In full screen the window's mouse messages, mapped to game pixels, are the only source.
    if (window.full_screen) return true;
    POINT point{0, 0};
    if (!platform::GetCursorClientPos(window.hwnd, &point)) point = POINT{0, 0};
    mouse_x_ = point.x;
    mouse_y_ = point.y;
    return true;
}

void GameMain::Present() {
    // After the quit message the window may be gone, so nothing is drawn.
    if (!quit_) game_window().draw.Draw(screen());
}

void GameMain::Snap() { snapshot().Copy(screen()); }

void GameMain::SetEvent(int16_t code) { event_code_ = code; }
int16_t GameMain::GetEvent() { return event_code_; }
int GameMain::MouseX() { return mouse_x_; }
int GameMain::MouseY() { return mouse_y_; }

// Skip and auto exclude each other: switching one on cancels the other.
void GameMain::SwitchSkip() {
    skip_ = true;
    CancelAuto();
}

void GameMain::SwitchAuto() {
    auto_ = true;
    CancelSkip();
}

void GameMain::CancelSkip() {
    if (skip_) debug_print("CANCEL");
    skip_ = false;
}

void GameMain::CancelAuto() { auto_ = false; }

bool GameMain::InSkip() {
    bool ctrl = game_window().active && platform::IsKeyDown(VK_CONTROL);
    // Ctrl skips only while it is held in the active window, but it also ends both switched modes:
    // after its release InSkip is false until SwitchSkip is called again.
    if (ctrl) skip_ = auto_ = false;
    return ctrl || skip_;
}

bool GameMain::InAuto() { return auto_; }
// A quit counts as a restore, so loops that ask only this question end as well.
bool GameMain::InRestore() { return restore_ || quit_; }

void GameMain::RestoreScreen() {
    int screen_setting = SQ_::GetConfig("Screen");
    GameWindowI& window = game_window();
    // The aspect flag goes first, so that a switch from windowed mode enters full screen once,
    // with the right flag. Setting 1 is full screen without it, 2 with it, and other values mean
    // windowed.
    window.SetAspectMode(screen_setting == 2);
    window.SetFullScreen(screen_setting == 1 || screen_setting == 2);
}

void GameMain::ScriptEval(const char* name) {
    GameScriptI& script = game_script();
    script.Call(name);
    while (Pump(0, false)) {
        bool ran = false;
        bool raised = false;
        try {
            ran = script.Step();
        } catch (...) {
            raised = true;  // logged by the raiser
        }
        if (!raised && !ran) return;
        // Tested before the raise is acted on: an error during a restore ends the call without
        // closing the window.
        if (InRestore()) return;
        // The close is only posted, so the loop goes on and the next Pump delivers it.
        if (raised) close_game_window();
    }
}

void GameMain::ScriptReset() { game_script().ClearLocals(); }

void GameMain::ResetGame() {
    // Load comes first: if it raises, restore_ stays as it was.
    game_script().Load("title");
    restore_ = true;
}

void GameMain::QuitGame() {
    close_game_window();
    restore_ = true;
}

void GameMain::SetTitle(const char* text) {
    GameWindowI& window = game_window();
    if (window.hwnd) platform::SetWindowText(window.hwnd, text);
}

void GameMain::AccessFlag(const char* name) { game_script().AccessFlag(name); }

bool GameMain::PlaceVars(const std::string& address, const std::vector<std::string>& names) {
    game_script().Place(address, names);
    return true;
}

bool GameMain::GetVarByName(const char* name, int& value) {
    GameScriptI& script = game_script();
    int32_t found = 0;
    // Constants win over variables of the same name. SetVarByName looks at variables only, so it
    // answers false for a name that is just a constant.
    if (script.FindConst(name, found)) {
        value = found;
        return true;
    }
    if (!script.VarID(name, found)) return false;
    value = script.GetVar(uint32_t(found));
    return true;
}

bool GameMain::SetVarByName(const char* name, int value) {
    GameScriptI& script = game_script();
    int32_t index = 0;
    if (!script.VarID(name, index)) return false;
    script.SetVar(uint32_t(index), value);
    return true;
}

// Names have to match byte for byte, so "White" is not found. The colour is 0xRRGGBB, with "青"
// giving 0x0000FF, and rgb is left alone when the answer is false.
bool ColorByName(const char* name, int& rgb) {
    static constexpr struct {
        const char* name;
        int rgb;
    } colours[] = {
        {"white", 0xFFFFFF}, {"白", 0xFFFFFF}, {"赤", 0xFF0000}, {"青", 0x0000FF},
        {"黄", 0xFFFF00},    {"緑", 0x00FF00}, {"紫", 0xFF00FF}, {"水", 0x00FFFF},
    };
    for (const auto& colour : colours)
        if (std::strcmp(name, colour.name) == 0) {
            rgb = colour.rgb;
            return true;
        }
    return false;
}
